#include "ui/components/tessel_icon_button.h"

#include "core/state/theme_provider.h"
#include "ui/theme/icons.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qb {

namespace {

constexpr int padding = 6;
constexpr qreal radius = 6;
constexpr int hoverFadeMs = 150;
constexpr qreal pressAlpha = 0.12;

QColor hoverFill(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF262831 : 0xFFE5E7EB);
}

} // namespace

TesselIconButton::TesselIconButton(ThemeProvider &theme, const QString &glyphName, int iconSize,
                                   QWidget *parent)
    : QWidget(parent), m_theme(theme), m_glyph(glyphName), m_iconSize(iconSize)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());

    m_hoverAnimation.setDuration(hoverFadeMs);
    m_hoverAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        update();
    });
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void TesselIconButton::setGlyph(const QString &glyphName)
{
    if (glyphName == m_glyph)
        return;
    m_glyph = glyphName;
    update();
}

void TesselIconButton::setToolTipText(const std::optional<QString> &text)
{
    setToolTip(text.value_or(QString()));
    setAccessibleName(text.value_or(m_glyph));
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
    if (m_hoverAmount < 1.0)
        fill.setAlphaF(fill.alphaF() * qBound(0.0, m_hoverAmount, 1.0));
    return fill;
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
    if (m_pressed) {
        QColor press = iconColor;
        press.setAlphaF(pressAlpha);
        painter.fillPath(box, press);
    }
    icons::paint(painter, QRectF(rect()), m_glyph, iconColor, m_iconSize);
}

void TesselIconButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_hovered)
        return;
    m_hovered = true;
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(m_hoverAmount);
    m_hoverAnimation.setEndValue(1.0);
    m_hoverAnimation.start();
    update();
}

void TesselIconButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_pressed = false;
    if (!m_hovered)
        return;
    m_hovered = false;
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(m_hoverAmount);
    m_hoverAnimation.setEndValue(0.0);
    m_hoverAnimation.start();
    update();
}

void TesselIconButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
}

void TesselIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace qb
