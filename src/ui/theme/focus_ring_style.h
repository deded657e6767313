#pragma once

#include <QProxyStyle>

namespace qb {

// The application's style: Fusion (which follows the theme's palette on every platform),
// except that keyboard focus is drawn as a 2 px ring in the accent colour (the palette's
// highlight) instead of Fusion's faint box. Like Fusion, the ring shows once the keyboard
// has moved the focus in a window, not after a mouse click.
class FocusRingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr qreal ringWidth = 2;

    FocusRingStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace qb
