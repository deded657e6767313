/*
 * Wraps the Fusion style and replaces only its focus rectangle with an antialiased rounded ring in
 * the palette's highlight colour; every other primitive goes to Fusion unchanged.
 */
#include "ui/theme/focus_ring_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace qb {

namespace {

constexpr qreal ringRadius = 4;

} // namespace

FocusRingStyle::FocusRingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Without a keyboard focus change nothing is drawn, so focus from a mouse click shows no ring.
    if (!(option->state & State_KeyboardFocusChange))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), ringWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal inset = ringWidth / 2;
    painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), ringRadius,
                             ringRadius);
    painter->restore();
}

} // namespace qb
