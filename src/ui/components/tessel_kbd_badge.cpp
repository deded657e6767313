/*
 * Paints a label as a keyboard key: a rounded, bordered box sized to the text in a small
 * fixed-width font. Its fill, border and text colours depend on the theme's brightness and are
 * read at paint time, so a theme change only needs a repaint.
 */
#include "ui/components/tessel_kbd_badge.h"

#include "core/state/theme_provider.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace qb {

namespace {

constexpr qreal radius = 4;
constexpr int fontPixelSize = 10;
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 2;

QFont badgeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(fontPixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

TesselKbdBadge::TesselKbdBadge(ThemeProvider &theme, const QString &label, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_label(label)
{
    setFont(badgeFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void TesselKbdBadge::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // The size hint depends on the label's width, so the layout must be told to query it again.
    updateGeometry();
    update();
}

QColor TesselKbdBadge::fillColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF262831 : 0xFFE2E4EA);
}

QColor TesselKbdBadge::borderColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF333642 : 0xFFCBD0DD);
}

QColor TesselKbdBadge::textColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF9CA3AF : 0xFF4B5563);
}

QSize TesselKbdBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text advance and height, plus padding on both sides and 1 px of border per side. For
    // example, 20 px of text gives a width of 20 + 12 + 2 = 34 px.
    return {metrics.horizontalAdvance(m_label) + 2 * horizontalPadding + 2,
            metrics.height() + 2 * verticalPadding + 2};
}

void TesselKbdBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(fillColor());
    // The half-pixel inset puts the 1 px border on whole pixels inside the widget rather than half
    // clipped at its edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

} // namespace qb
