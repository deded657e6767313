#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringView>

class QLabel;
class QPainter;
class QWidget;

namespace qb::icons {

// Icons are the Material Symbols SVGs embedded at build time, addressed by their standard
// icon-font names with an optional style suffix: "star_outline_rounded", "push_pin" (the
// filled style), "settings_outlined", "visibility_off_outlined". "_rounded" and "_sharp"
// are filled like the plain name, "_outlined" is the outline; a name ending in "_outline"
// or "_border" ("star_outline", "delete_outline") is the outline in any style. They are
// tinted in one colour and placed on whole device pixels, so thin strokes stay sharp.

// The embedded SVG drawn for a name ("…/rounded/star.svg"); empty when there is none.
QString resourcePath(QStringView name);

// Draws the named icon, pixelSize square, centred in rect; an unknown name draws nothing.
void paint(QPainter &painter, const QRectF &rect, QStringView name, const QColor &color, int pixelSize);

// A label showing the named icon; its colour is the label's foreground (WindowText) colour,
// so palettes and "color:" style sheets tint it.
QLabel *label(QStringView name, int pixelSize, QWidget *parent);

// The icon rendered as an icon (for menus and tool buttons).
QIcon icon(QStringView name, const QColor &color, int pixelSize);

} // namespace qb::icons
