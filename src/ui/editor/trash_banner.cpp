/*
 * Builds the strip shown above a note in the trash: an icon, a title and two buttons in one row,
 * whose clicks are forwarded as the widget's restoreRequested and deletePermanentlyRequested
 * signals. retranslate pulls the texts from the locale provider; the constructor calls it once and
 * calling it again refreshes them. applyTheme stores the theme, which paintEvent reads for the
 * background. The red of the text, tint, bottom line and delete button, and the green of the
 * restore button, are fixed values that no theme changes.
 */
#include "ui/editor/trash_banner.h"

#include "core/state/locale_provider.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace qb {

namespace {

// Fixed ARGB colours: red for the title, icon, tint, bottom line and the delete button, green for
// the restore button's fill.
constexpr QRgb red = 0xFFFF5252;
constexpr QRgb green = 0xFF10B981;

} // namespace

TrashBanner::TrashBanner(LocaleProvider &locale, QWidget *parent) : QWidget(parent), m_locale(locale)
{
    setObjectName(QStringLiteral("trashBanner"));
    m_icon = icons::label(u"delete_outline_rounded", 18, this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("trashBannerTitle"));
    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("restoreNoteButton"));
    m_restore->setIcon(icons::icon(u"restore_from_trash_rounded", Qt::white, 16));
    m_restore->setCursor(Qt::PointingHandCursor);
    m_deletePermanently = new QPushButton(this);
    m_deletePermanently->setObjectName(QStringLiteral("deletePermanentlyButton"));
    m_deletePermanently->setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 10, 24, 10);
    layout->setSpacing(10);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_restore);
    layout->addWidget(m_deletePermanently);

    // Reachable with Tab; a click leaves the typing where it was, and the banner may go away.
    for (QPushButton *button : {m_restore, m_deletePermanently})
        button->setFocusPolicy(Qt::TabFocus);
    // Signal-to-signal connections: a click is re-emitted as the banner's own signal with nothing
    // in between.
    connect(m_restore, &QPushButton::clicked, this, &TrashBanner::restoreRequested);
    connect(m_deletePermanently, &QPushButton::clicked, this, &TrashBanner::deletePermanentlyRequested);
    retranslate();
}

void TrashBanner::retranslate()
{
    m_text->setText(m_locale.trashBannerTitle());
    m_restore->setText(m_locale.restoreNoteBtn());
    // The accessible names copy the visible texts, so they are set again each time the texts
    // change.
    m_restore->setAccessibleName(m_restore->text());
    m_deletePermanently->setText(m_locale.deletePermanentlyBtn());
    m_deletePermanently->setAccessibleName(m_deletePermanently->text());
}

void TrashBanner::applyTheme(const ThemeData &theme)
{
    // Kept for paintEvent, which reads dark and windowBackground from it.
    m_theme = theme;
    QPalette palette = this->palette();
    // Both labels take red as their WindowText, so the icon and title share the same fixed red.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(red));
    m_icon->setPalette(palette);
    m_text->setPalette(palette);
    m_text->setFont(theme.bodyMedium.font());
    // %1 takes each button's own fill, text colour and border; %2 takes the focus ring colour, the
    // theme's primary, drawn as a 2 px border in place of the outline.
    const QString base =
        QStringLiteral("QPushButton { border-radius: 6px; padding: 5px 12px; font-size: 12px; "
                       "font-weight: 600; %1 }"
                       "QPushButton:focus { outline: none; border: 2px solid %2; }");
    m_restore->setStyleSheet(base.arg(
        QStringLiteral("background: %1; color: white; border: none;").arg(cssColor(QColor::fromRgba(green))),
        cssColor(theme.primary)));
    // The delete button is outlined: its inner %1 is used twice, so the text and the 1 px border
    // share the red.
    m_deletePermanently->setStyleSheet(
        base.arg(QStringLiteral("background: transparent; color: %1; border: 1px solid %1;")
                     .arg(cssColor(QColor::fromRgba(red))),
                 cssColor(theme.primary)));
    // Repaints so paintEvent draws with the theme just stored.
    update();
}

void TrashBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor tint = QColor::fromRgba(red);
    // The tint is stronger on a dark theme, 12% red against 8%.
    tint.setAlphaF(m_theme.dark ? 0.12 : 0.08);
    // The window background goes down first, so the translucent tint mixes with an opaque colour
    // rather than with what lies behind the widget.
    painter.fillRect(rect(), m_theme.windowBackground);
    painter.fillRect(rect(), tint);
    QColor line = QColor::fromRgba(red);
    line.setAlphaF(0.3);
    // A 1 px line of red at 30% along the bottom edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace qb
