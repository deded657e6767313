#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace qb {

// One text role of the theme.
struct TextStyle
{
    int pixelSize = 13;
    QFont::Weight weight = QFont::Normal;
    QColor color;

    // Inter at this size and weight.
    QFont font() const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// A complete visual theme for one brightness and accent colour.
struct ThemeData
{
    bool dark = true;
    QColor windowBackground; // behind all panels
    QColor primary;          // the accent
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface; // cards, menus
    QColor onSurface;
    QColor surfaceContainerHighest; // bars, panels
    QColor outline;                 // borders
    QColor background;
    QColor onBackground;
    QColor divider;
    QColor cardBorder;
    QColor dialogBackground;
    QColor dialogBorder;
    QColor toolTipBackground;
    QColor toolTipBorder;
    QColor toolTipText;

    // Geometry shared by every screen (logical px).
    int dividerThickness = 1;
    int borderWidth = 1;
    int cardRadius = 8;
    int dialogRadius = 10;
    int toolTipRadius = 6;
    int toolTipTextSize = 12;

    // Recurring screen colours.
    QColor bar;        // title bar, sidebar and other bars
    QColor card;       // cards and raised surfaces
    QColor optionTile; // unselected option tiles
    QColor border;     // borders and dividers
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor textMuted;

    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle bodyLarge;
    TextStyle bodyMedium; // the default text style
    TextStyle bodySmall;

    // Style sheet for tooltips, from this theme's colours.
    QString toolTipStyleSheet() const;
    // The application's style sheet: tooltips and thin rounded scroll bars that widen under
    // the pointer, everywhere.
    QString styleSheet() const;
    // The widget palette for this theme (window, base, text, highlight in the accent, …).
    QPalette palette() const;

    friend bool operator==(const ThemeData &, const ThemeData &) = default;
};

// The two themes, built for a given accent colour. Stateless.
class TesselTheme
{
public:
    static ThemeData getDarkTheme(quint32 accent);
    static ThemeData getLightTheme(quint32 accent);
    static ThemeData forMode(bool dark, quint32 accent)
    {
        return dark ? getDarkTheme(accent) : getLightTheme(accent);
    }

    // Registers the embedded Inter faces and the icon font once per process; returns the
    // Inter family name (a fallback family when loading failed).
    static QString ensureFontsLoaded();

    // Makes theme the application's look: palette, default font, style sheet, and a style
    // that draws keyboard focus as a clear ring in the accent colour. Only changes what
    // differs, so calling it again with the same theme costs nothing.
    static void applyToApplication(const ThemeData &theme);
};

// One offered accent colour: an English display name and the colour.
struct ThemeOptionColor
{
    QString name;
    quint32 color;
};

// A colour as a style-sheet rgba() value, alpha included.
QString cssColor(const QColor &color);

// color with its alpha replaced.
inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The colour amount of the way from from to to. An invalid colour (nothing drawn) fades from
// or to transparent in the other's hue; two give nothing again (an invalid colour reads as
// opaque black).
inline QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    if (!from.isValid() && !to.isValid())
        return {};
    if (!from.isValid())
        return mix(withAlpha(to, 0), to, amount);
    if (!to.isValid())
        return mix(from, withAlpha(from, 0), amount);
    const auto channel = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// Lays out and draws printable ASCII plus extra in each font on a scratch image: the faces
// are loaded and their glyphs cached before the text they are for has to be drawn.
void warmUpFonts(const QList<QFont> &fonts, const QString &extra = {});

// Runs warmUp once, from the event loop after widget's first paint, when waiting() holds
// both at that paint and then: while a store loads, the interface thread is free to load
// fonts once the window's first frame, which does not need them, is out.
void warmUpAfterFirstPaint(QWidget &widget, std::function<bool()> waiting, std::function<void()> warmUp);

// The twelve accent colours, in the order the settings dialog offers them.
QList<ThemeOptionColor> themeOptionColors();

} // namespace qb
