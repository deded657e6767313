#pragma once

#include <QColor>

// Colour arithmetic shared by the dialogs' and the sidebar's painted controls.
namespace qb::dialog_colors {

inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// An invalid colour (nothing drawn) fades from or to transparent in the other's hue; two
// give nothing again (an invalid colour reads as opaque black).
inline QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    if (!from.isValid() && !to.isValid())
        return {};
    if (!from.isValid() && to.isValid())
        return mix(withAlpha(to, 0), to, amount);
    if (!to.isValid() && from.isValid())
        return mix(from, withAlpha(from, 0), amount);
    const auto channel = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace qb::dialog_colors
