/*
 * Builds and runs the title bar of a frameless window: a row of symbol, name, a focus-mode badge
 * and icon buttons, painted with the current theme and dragged to move the window. The constructor
 * lays the widgets out once. refresh() then sets every colour, glyph, text and visibility that
 * depends on the stored ThemeData, the focus-mode flag and the maximised flag, and each setter
 * that changes one of these calls it, as does a locale change. showEvent watches the top-level
 * window so maximising done elsewhere keeps the maximise button in step. The mouse handlers share
 * press state to tell a click from a drag.
 */
#include "ui/shell/custom_title_bar.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/app_config.h"
#include "ui/theme/icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace qb {

namespace {

// ARGB value with the alpha byte set, so QColor::fromRgba gives an opaque colour for the close
// glyph.
constexpr QRgb closeRed = 0xFFFF5252;

// A blank gap one pixel high; it is transparent to the mouse, so a press on a gap reaches the bar
// underneath and can start a drag.
QWidget *fixedSpace(int width, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedSize(width, 1);
    space->setAttribute(Qt::WA_TransparentForMouseEvents);
    return space;
}

} // namespace

CustomTitleBar::CustomTitleBar(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_locale(locale)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(barHeight);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(0);

    m_symbol = icons::label(u"psychology_outlined", 16, this);
    m_symbol->setObjectName(QStringLiteral("appSymbol"));
    // Fixing the size keeps the symbol square whatever size the label would pick for its glyph.
    m_symbol->setFixedSize(16, 16);
    row->addWidget(m_symbol);
    row->addWidget(fixedSpace(8, this));

    m_name = new QLabel(AppConfig::appName(), this);
    m_name->setObjectName(QStringLiteral("appNameLabel"));
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(12);
    nameFont.setWeight(QFont::DemiBold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_name->setFont(nameFont);
    row->addWidget(m_name);

    // The gap and the badge are shown and hidden together in refresh, so outside focus mode the
    // name has no trailing space.
    m_badgeGap = fixedSpace(12, this);
    row->addWidget(m_badgeGap);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("zenBadge"));
    QFont badgeFont = m_badge->font();
    badgeFont.setPixelSize(10);
    badgeFont.setBold(true);
    m_badge->setFont(badgeFont);
    // A small pill centred in the bar, not a tab of the bar's height.
    m_badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    // The stretch takes all spare width, pushing every button that follows to the right edge.
    row->addStretch(1);

    // Each button shares the theme provider, gets an object name and is centred vertically in the
    // 32 px row.
    auto makeButton = [this, row](const char *name, const QString &glyph, int size) {
        auto *button = new TesselIconButton(m_theme, glyph, size, this);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    m_zenButton = makeButton("zenButton", QStringLiteral("visibility_off_outlined"), 14);
    m_helpButton = makeButton("helpButton", QStringLiteral("help_outline_rounded"), 14);
    m_settingsButton = makeButton("settingsButton", QStringLiteral("settings_outlined"), 14);
    row->addWidget(fixedSpace(8, this));
    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("titleBarSeparator"));
    m_separator->setFixedSize(1, 14);
    m_separator->setAutoFillBackground(true);
    row->addWidget(m_separator, 0, Qt::AlignVCenter);
    row->addWidget(fixedSpace(8, this));
    m_minimizeButton = makeButton("minimizeButton", QStringLiteral("remove_rounded"), 14);
    m_maximizeButton = makeButton("maximizeButton", QStringLiteral("crop_square_rounded"), 13);
    m_closeButton = makeButton("closeButton", QStringLiteral("close_rounded"), 14);
    m_closeButton->setColor(QColor::fromRgba(closeRed));
    // Only these two tooltips are fixed here; the zen, help, settings and maximise tooltips come
    // from refresh so they follow the locale and state.
    m_minimizeButton->setToolTipText(QStringLiteral("Minimize"));
    m_closeButton->setToolTipText(QStringLiteral("Close"));

    connect(m_zenButton, &TesselIconButton::clicked, this, &CustomTitleBar::toggleFocusModeRequested);
    connect(m_helpButton, &TesselIconButton::clicked, this, &CustomTitleBar::showHelpRequested);
    connect(m_settingsButton, &TesselIconButton::clicked, this, &CustomTitleBar::showSettingsRequested);
    connect(m_minimizeButton, &TesselIconButton::clicked, this, [this] { window()->showMinimized(); });
    // The window's state is read back at once so the glyph flips without waiting; the event filter
    // reports the same value later, and setMaximizedState then returns early.
    connect(m_maximizeButton, &TesselIconButton::clicked, this, [this] {
        toggleMaximized();
        setMaximizedState(window()->isMaximized());
    });
    connect(m_closeButton, &TesselIconButton::clicked, this, [this] { window()->close(); });
    connect(&m_locale, &LocaleProvider::changed, this, &CustomTitleBar::refresh);

    // Gives the widgets their colours before the first show; later themes arrive through
    // applyTheme from the owning screen.
    applyTheme(TesselTheme::forMode(m_theme.isDark(), m_theme.accentColor()));
}

void CustomTitleBar::setFocusMode(bool on)
{
    // An unchanged value skips a full refresh.
    if (m_focusMode == on)
        return;
    m_focusMode = on;
    refresh();
}

void CustomTitleBar::applyTheme(const ThemeData &theme)
{
    m_themeData = theme;
    refresh();
    // paintEvent draws the bar fill and bottom border from m_themeData, so a repaint is needed
    // beyond the child widgets refresh touches.
    update();
}

void CustomTitleBar::refresh()
{
    const ThemeData &t = m_themeData;
    const QColor accent = t.primary;
    // The name's grey is chosen by the dark flag, not taken from the theme's colours.
    const QColor nameGrey = t.dark ? QColor(0xFF9CA3AF) : QColor(0xFF4B5563);

    QPalette symbolPalette = m_symbol->palette();
    symbolPalette.setColor(QPalette::WindowText, accent);
    m_symbol->setPalette(symbolPalette);
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, nameGrey);
    m_name->setPalette(namePalette);

    QPalette separatorPalette = m_separator->palette();
    separatorPalette.setColor(QPalette::Window, t.border);
    m_separator->setPalette(separatorPalette);

    m_badge->setText(m_locale.zenModeLabel());
    // Text in the accent colour, with background and border in the accent at the 0.15 and 0.30
    // alpha passed to withAlpha.
    m_badge->setStyleSheet(
        QStringLiteral("QLabel#zenBadge { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 4px; padding: 1px 6px; }")
            .arg(cssColor(accent), cssColor(withAlpha(accent, 0.15)), cssColor(withAlpha(accent, 0.30))));
    m_badgeGap->setVisible(m_focusMode);
    m_badge->setVisible(m_focusMode);

    m_zenButton->setGlyph(m_focusMode ? QStringLiteral("visibility_rounded")
                                      : QStringLiteral("visibility_off_outlined"));
    m_zenButton->setToolTipText(m_focusMode ? m_locale.exitZenModeTooltip() : m_locale.zenModeLabel());
    // In focus mode the zen glyph takes the accent; otherwise the button gets no colour of its
    // own.
    m_zenButton->setColor(m_focusMode ? std::optional<QColor>(accent) : std::nullopt);
    m_helpButton->setToolTipText(m_locale.helpGuideTooltip());
    m_settingsButton->setToolTipText(m_locale.settingsTooltip());

    m_maximizeButton->setGlyph(m_maximized ? QStringLiteral("filter_none_rounded")
                                           : QStringLiteral("crop_square_rounded"));
    m_maximizeButton->setToolTipText(m_maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
}

void CustomTitleBar::toggleMaximized()
{
    QWidget *win = window();
    // Reads the window's real state rather than m_maximized, so the toggle is right even if the
    // flag lags behind.
    if (win->isMaximized())
        win->showNormal();
    else
        win->showMaximized();
}

void CustomTitleBar::setMaximizedState(bool maximized)
{
    if (m_maximized == maximized)
        return;
    m_maximized = maximized;
    refresh();
}

bool CustomTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    // Follow maximising and restoring done elsewhere (the system's keys, a double click).
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        setMaximizedState(m_watchedWindow->isMaximized());
    // The filter only observes; the state change always goes on to the window.
    return QWidget::eventFilter(watched, event);
}

void CustomTitleBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *win = window();
    // If the bar has moved to another top-level window, the filter follows it; m_watchedWindow is
    // a QPointer, so a destroyed old window is null and skipped.
    if (m_watchedWindow != win) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = win;
        win->installEventFilter(this);
    }
    // Syncs the maximise button with the window on each show.
    setMaximizedState(win->isMaximized());
}

void CustomTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_themeData.bar);
    // The border is the bar's last pixel row: y = 31 for the 32 px bar.
    painter.fillRect(QRect(0, height() - 1, width(), 1), m_themeData.border);
}

void CustomTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_moving = false;
    // The press point and the window's position are kept so a manual move can add the pointer's
    // offset to where the window started.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressWindowPos = window()->pos();
}

void CustomTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    // Small moves stay a click: with a drag distance of 10, a delta of (3, 2) has length 5 and
    // does nothing.
    if (!m_moving && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_moving) {
        m_moving = true;
        QWindow *handle = window()->windowHandle();
        // The platform moves the window until the button is released.
        if (handle && handle->startSystemMove()) {
            m_pressed = false;
            return;
        }
    }
    // Platforms without a system move: follow the pointer ourselves.
    if (!window()->isMaximized())
        window()->move(m_pressWindowPos + delta);
}

void CustomTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_moving = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void CustomTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Clears the press from the double click's second press so moving afterwards does not drag the
    // window.
    m_pressed = false;
    toggleMaximized();
}

} // namespace qb
