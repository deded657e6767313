#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringView>

class QLabel;
class QPainter;
class QWidget;

namespace qb::icons {

// The icon font's family name, registering the embedded font on first use; empty when it
// could not be loaded (icons then draw nothing).
QString family();

// The embedded icon font at a pixel size. Glyphs are addressed by their standard names
// ("folder_open", "visibility_off", …); the rounded and outlined styles of the icon set
// are drawn from the one installed font.
QFont font(int pixelSize);

// The glyph for a standard icon name; a null string when the font has no such name. A
// style suffix ("_rounded", "_outlined", "_sharp") falls back to the base name.
QString glyph(QStringView name);

// Draws the named glyph centred in rect.
void paint(QPainter &painter, const QRectF &rect, QStringView name, const QColor &color, int pixelSize);

// A centred label showing the named glyph; its colour comes from the label's palette.
QLabel *label(QStringView name, int pixelSize, QWidget *parent);

// The glyph rendered as an icon (for menus and tool buttons).
QIcon icon(QStringView name, const QColor &color, int pixelSize);

} // namespace qb::icons
