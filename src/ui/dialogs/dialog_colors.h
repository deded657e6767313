#pragma once

#include <QColor>

// Colour arithmetic shared by the dialogs' painted controls.
namespace qb::dialog_colors {

inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

inline QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    const auto channel = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace qb::dialog_colors
