/*
 * Draws a fixed-size square icon button with a hover fill, a press tint and a keyboard focus ring,
 * all painted in paintEvent from theme colours read at paint time. Enter and leave events set the
 * hover flag and start an animation that moves m_hoverAmount between 0 and 1. Each animation step
 * repaints, and the fill's alpha scales with that amount. The accessible name is recomputed
 * whenever the glyph, tooltip or explicit name changes.
 */
#include "ui/components/tessel_icon_button.h"

#include "core/state/theme_provider.h"
#include "ui/theme/icons.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace qb {

namespace {

// Padding on each side. With an icon size of 16, sizeHint gives 16 + 2 * 6 = 28 px square.
constexpr int padding = 6;
constexpr qreal radius = 6;
constexpr int hoverFadeMs = 150;
constexpr qreal pressAlpha = 0.12;

QColor hoverFill(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF262831 : 0xFFE5E7EB);
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TesselIconButton::TesselIconButton(ThemeProvider &theme, const QString &glyphName, int iconSize,
                                   QWidget *parent)
    : QAbstractButton(parent), m_theme(theme), m_glyph(glyphName), m_iconSize(iconSize)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button; a mouse click does not take the focus from the editor.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    updateAccessibleName();

    m_hoverAnimation.setDuration(hoverFadeMs);
    m_hoverAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the current amount and repaints, and currentFillColor reads that
    // amount.
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        update();
    });
    // No colour is cached, so a repaint is enough to follow a theme change.
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void TesselIconButton::setGlyph(const QString &glyphName)
{
    if (glyphName == m_glyph)
        return;
    m_glyph = glyphName;
    updateAccessibleName();
    update();
}

void TesselIconButton::setToolTipText(const std::optional<QString> &text)
{
    m_toolTipText = text.value_or(QString());
    setToolTip(m_toolTipText);
    updateAccessibleName();
}

void TesselIconButton::setAccessibleText(const QString &name)
{
    m_explicitName = name;
    updateAccessibleName();
}

void TesselIconButton::updateAccessibleName()
{
    // Priority: the explicit name, then the tooltip, then the glyph name.
    if (!m_explicitName.isEmpty())
        setAccessibleName(m_explicitName);
    else if (!m_toolTipText.isEmpty())
        setAccessibleName(m_toolTipText);
    else
        setAccessibleName(m_glyph);
}

void TesselIconButton::setColor(const std::optional<QColor> &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TesselIconButton::setIconSize(int size)
{
    if (size == m_iconSize)
        return;
    m_iconSize = size;
    setFixedSize(sizeHint());
    update();
}

QColor TesselIconButton::currentIconColor() const
{
    // A fixed colour wins over the hover colours. The hover switch uses the flag, not the animated
    // amount, so the icon changes at once while the fill fades.
    if (m_color)
        return *m_color;
    const bool dark = m_theme.isDark();
    if (m_hovered)
        return dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
    return QColor::fromRgba(dark ? 0xFF9CA3AF : 0xFF6B7280);
}

QColor TesselIconButton::currentFillColor() const
{
    QColor fill = hoverFill(m_theme.isDark());
    // Scales the fill's own alpha by the animation progress. Halfway through, an opaque fill is
    // drawn at alpha 0.5; at 0 it is transparent and paintEvent skips it.
    if (m_hoverAmount < 1.0)
        fill.setAlphaF(fill.alphaF() * qBound(0.0, m_hoverAmount, 1.0));
    return fill;
}

QColor TesselIconButton::focusRingColor() const
{
    return QColor::fromRgba(m_theme.accentColor());
}

bool TesselIconButton::showsFocusRing() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QSize TesselIconButton::sizeHint() const
{
    return {m_iconSize + 2 * padding, m_iconSize + 2 * padding};
}

void TesselIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);

    const QColor fill = currentFillColor();
    if (fill.alpha() > 0)
        painter.fillPath(box, fill);
    const QColor iconColor = currentIconColor();
    // The press tint is the icon colour at 12% alpha over the hover fill. It is drawn before the
    // icon so the icon stays on top.
    if (isDown()) {
        QColor press = iconColor;
        press.setAlphaF(pressAlpha);
        painter.fillPath(box, press);
    }
    icons::paint(painter, QRectF(rect()), m_glyph, iconColor, m_iconSize);

    if (showsFocusRing()) {
        // Inside the box so neighbours and clipping parents never cut it off.
        const qreal inset = focusRingWidth / 2.0;
        painter.setPen(QPen(focusRingColor(), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // Shrinking the radius by the same inset keeps the ring concentric with the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    }
}

void TesselIconButton::animateHover(qreal target)
{
    // Starting from the current amount lets a reversed fade continue from where it is. For
    // example, leaving at 0.6 fades from 0.6 to 0, still over 150 ms.
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(m_hoverAmount);
    m_hoverAnimation.setEndValue(target);
    m_hoverAnimation.start();
    update();
}

void TesselIconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // A repeated enter without a leave does not restart the fade.
    if (m_hovered)
        return;
    m_hovered = true;
    animateHover(1.0);
}

void TesselIconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_hovered)
        return;
    m_hovered = false;
    animateHover(0.0);
}

void TesselIconButton::keyPressEvent(QKeyEvent *event)
{
    // Space is the toolkit's own; Enter presses the button too, as on a dialog button.
    if (isEnterKey(event->key()) && event->modifiers() == Qt::NoModifier) {
        // Auto-repeats are swallowed, so holding Enter clicks once. The event is accepted either
        // way, so it never reaches the parent.
        if (!event->isAutoRepeat())
            animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TesselIconButton::keyReleaseEvent(QKeyEvent *event)
{
    // Enter releases are consumed as well, so the base class never sees a release for a press it
    // did not handle.
    if (isEnterKey(event->key())) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

} // namespace qb
