/*
 * Shows a rounded bar centred along the bottom of its parent. It holds a temporary message, which
 * can carry one action, and a persistent message that comes back when the temporary one ends.
 * showMessage stores the action, shows the text through present and starts a single-shot timer.
 * clear runs from the timer, the action button and the persistent calls; it drops the action and
 * falls back to the persistent text, hiding the bar when that is empty. reposition sizes the bar
 * from its text on one line and runs again when the parent resizes, and theme changes reapply
 * fonts and colours.
 */
#include "ui/components/message_bar.h"

#include "core/state/theme_provider.h"
#include "ui/theme/tessel_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace qb {

namespace {

// Gaps in pixels: the bar sits bottomGap above the parent's bottom edge and keeps at least sideGap
// from each side.
constexpr int bottomGap = 24;
constexpr int sideGap = 24;
constexpr int maxWidth = 600;
constexpr int minWidth = 240;
constexpr qreal radius = 8;
constexpr int textPixelSize = 13;

QColor surfaceColor(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF262831 : 0xFF1F2937);
}

QColor borderColor(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF333642 : 0xFF1F2937);
}

} // namespace

MessageBar::MessageBar(ThemeProvider &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    Q_ASSERT(parent);
    setObjectName(QStringLiteral("messageBar"));
    // The background comes from paintEvent, not from the style.
    setAttribute(Qt::WA_StyledBackground, false);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setWordWrap(true);
    // Plain text, so markup characters in a message appear exactly as given.
    m_label->setTextFormat(Qt::PlainText);

    m_actionButton = new QPushButton(this);
    m_actionButton->setObjectName(QStringLiteral("messageAction"));
    m_actionButton->setFlat(true);
    m_actionButton->setCursor(Qt::PointingHandCursor);
    // Clicking the action does not take the focus away from the widget that has it.
    m_actionButton->setFocusPolicy(Qt::NoFocus);
    m_actionButton->hide();

    m_dismissButton = new QPushButton(QStringLiteral("✕"), this);
    m_dismissButton->setObjectName(QStringLiteral("messageDismiss"));
    m_dismissButton->setAccessibleName(QStringLiteral("Dismiss"));
    m_dismissButton->setToolTip(QStringLiteral("Dismiss"));
    m_dismissButton->setFlat(true);
    m_dismissButton->setCursor(Qt::PointingHandCursor);
    m_dismissButton->hide();
    connect(m_dismissButton, &QPushButton::clicked, this, &MessageBar::dismissPersistentMessage);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_dismissButton, 0, Qt::AlignVCenter);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBar::clear);
    connect(m_actionButton, &QPushButton::clicked, this, [this] {
        // Taken first, so the action runs once even on a double click, and hidden before it
        // runs, so a message the action shows stays up.
        std::function<void()> action = std::exchange(m_action, {});
        clear();
        if (action)
            action();
    });
    connect(&theme, &ThemeProvider::changed, this, [this] {
        applyTheme();
        update();
    });
    applyTheme();

    // The parent's resizes are watched so the bar stays centred at the bottom.
    if (parent)
        parent->installEventFilter(this);
    // The bar starts hidden; present shows it once there is text.
    hide();
}

void MessageBar::showMessage(const QString &text, std::chrono::milliseconds duration)
{
    // With no action text, the action button stays hidden.
    showMessage(text, QString(), {}, duration);
}

void MessageBar::showMessage(const QString &text, const QString &actionText, std::function<void()> action,
                             std::chrono::milliseconds duration)
{
    // A new message replaces the one on show and restarts the countdown; the previous action is
    // dropped without running.
    m_timer.stop();
    m_action = std::move(action);
    present(text, actionText, false);
    m_timer.start(duration);
}

void MessageBar::clear()
{
    m_timer.stop();
    m_action = {};
    // The persistent text comes back with its dismiss button; when there is none, present hides
    // the bar.
    present(m_persistentText, QString(), true);
}

void MessageBar::present(const QString &text, const QString &actionText, bool dismissible)
{
    m_label->setText(text);
    m_actionButton->setText(actionText);
    m_actionButton->setVisible(!actionText.isEmpty());
    // The dismiss button shows only for the persistent message, and the action button only when
    // there is action text.
    m_dismissButton->setVisible(dismissible && !text.isEmpty());
    if (text.isEmpty()) {
        hide();
        return;
    }
    reposition();
    show();
    // Raised so that widgets added to the parent later do not cover it.
    raise();
}

void MessageBar::showPersistentMessage(const QString &text)
{
    m_persistentText = text;
    // Replaces any temporary message at once, together with its action and timer.
    clear();
}

void MessageBar::dismissPersistentMessage()
{
    m_persistentText.clear();
    clear();
}

QString MessageBar::currentText() const
{
    return m_label->text();
}

QString MessageBar::currentActionText() const
{
    // isHidden reads the button's own flag, so the result does not depend on whether the bar
    // itself is shown.
    return m_actionButton->isHidden() ? QString() : m_actionButton->text();
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    // Repositioned only while shown; present repositions before each show in any case.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        reposition();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    const bool dark = m_theme.isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(dark), 1));
    painter.setBrush(surfaceColor(dark));
    // Inset by half a pixel so the one-pixel border lands on whole pixels and is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void MessageBar::applyTheme()
{
    QFont font(TesselTheme::ensureFontsLoaded());
    font.setPixelSize(textPixelSize);
    m_label->setFont(font);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, QColor::fromRgba(0xFFF3F4F6));
    m_label->setPalette(labelPalette);

    font.setWeight(QFont::DemiBold);
    m_actionButton->setFont(font);
    QPalette buttonPalette = m_actionButton->palette();
    // Only the action colour follows the theme's accent, lightened to 130 %; the text colours stay
    // fixed.
    buttonPalette.setColor(QPalette::ButtonText, QColor::fromRgba(m_theme.accentColor()).lighter(130));
    m_actionButton->setPalette(buttonPalette);
    QPalette dismissPalette = m_dismissButton->palette();
    dismissPalette.setColor(QPalette::ButtonText, QColor::fromRgba(0xFFF3F4F6));
    m_dismissButton->setPalette(dismissPalette);
    m_dismissButton->setFont(font);
}

void MessageBar::reposition()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // A wrapping label reports a narrow size hint; measure the text on one line instead.
    const QMargins margins = layout()->contentsMargins();
    // Margins 16 and 10, a text 300 pixels wide, spacing 12 and an action button 80 pixels wide
    // give 16 + 10 + 2 + 300 + 12 + 80 = 420.
    int natural =
        margins.left() + margins.right() + 2 + m_label->fontMetrics().horizontalAdvance(m_label->text());
    if (!m_actionButton->isHidden())
        natural += layout()->spacing() + m_actionButton->sizeHint().width();
    if (!m_dismissButton->isHidden())
        natural += layout()->spacing() + m_dismissButton->sizeHint().width();
    const int available = std::max(0, host->width() - 2 * sideGap);
    // A 1000-pixel parent leaves 952 available, so a natural width of 420 stays 420 and 150 grows
    // to the 240 minimum; in a 500-pixel parent the bar is capped at 452.
    const int width = std::min({maxWidth, available, std::max(natural, minWidth)});
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
    // The bar is centred across the parent, with its bottom edge bottomGap above the parent's
    // bottom; a 420-pixel bar in a 1000-pixel parent gets x = (1000 - 420) / 2 = 290.
    setGeometry((host->width() - width) / 2, host->height() - bottomGap - height, width, height);
}

} // namespace qb
