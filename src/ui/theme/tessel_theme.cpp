/*
 * Builds the dark and light themes from an accent colour and turns a theme into what Qt applies to
 * the whole application. That means a palette, a default font and a style sheet for tooltips and
 * scroll bars, installed together with the focus-ring style by applyToApplication.
 * ensureFontsLoaded resolves the font family once, and every TextStyle and the tooltip sheet share
 * it. Further helpers format colours for style sheets, lay out and draw sample text in given
 * fonts, and defer work until after a widget's first paint.
 */
#include "ui/theme/tessel_theme.h"

#include "ui/theme/focus_ring_style.h"

#include <QFontDatabase>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <array>
#include <utility>

namespace qb {

namespace {

// Each face is registered so all weights exist; the family name is taken from the first one that
// registers.
constexpr std::array interFaces{
    ":/fonts/Inter-Regular.otf",
    ":/fonts/Inter-Medium.otf",
    ":/fonts/Inter-SemiBold.otf",
    ":/fonts/Inter-Bold.otf",
};

QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

TextStyle textStyle(int pixelSize, QFont::Weight weight, quint32 color)
{
    return TextStyle{pixelSize, weight, argb(color)};
}

} // namespace

QFont TextStyle::font() const
{
    // The family is empty until an application exists, since ensureFontsLoaded cannot register
    // fonts before that.
    QFont font(TesselTheme::ensureFontsLoaded());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Colours go in through name(), which carries no alpha, so tooltip colours are used opaque.
QString ThemeData::toolTipStyleSheet() const
{
    // The tooltip label also turns the padding into its margin and frame: 1 px here gives
    // about 5 px of air around the text.
    return QStringLiteral("QToolTip { background-color: %1; color: %2; border: %3px solid %4; "
                          "border-radius: %5px; padding: 1px; font-family: \"%6\"; "
                          "font-size: %7px; }")
        .arg(toolTipBackground.name(), toolTipText.name())
        .arg(borderWidth)
        .arg(toolTipBorder.name())
        .arg(toolTipRadius)
        .arg(TesselTheme::ensureFontsLoaded())
        .arg(toolTipTextSize);
}

QString ThemeData::styleSheet() const
{
    QColor handle = textMuted;
    handle.setAlphaF(dark ? 0.45 : 0.40);
    QColor handleHover = textSecondary;
    handleHover.setAlphaF(0.75);
    // 10 px of track; the handle is 4 px wide with 3 px of air each side and takes 8 px under
    // the pointer.
    const QString scrollBars =
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; border: none; }"
            "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; border: none; }"
            "QScrollBar::handle:vertical { background: %1; min-height: 28px; margin: 2px 3px;"
            " border-radius: 2px; }"
            "QScrollBar::handle:horizontal { background: %1; min-width: 28px; margin: 3px 2px;"
            " border-radius: 2px; }"
            "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %2;"
            " margin: 2px 1px; border-radius: 4px; }"
            "QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed { background: %2;"
            " margin: 1px 2px; border-radius: 4px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none;"
            " background: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
            "QAbstractScrollArea::corner { background: transparent; border: none; }")
            .arg(cssColor(handle), cssColor(handleHover));
    // Tooltip rules come first; applyToApplication compares the whole string to decide whether to
    // set it again.
    return toolTipStyleSheet() + scrollBars;
}

QPalette ThemeData::palette() const
{
    // Starts from Qt's default palette; roles not set here keep their defaults.
    QPalette palette;
    palette.setColor(QPalette::Window, windowBackground);
    palette.setColor(QPalette::WindowText, textPrimary);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, bar);
    palette.setColor(QPalette::Text, textPrimary);
    palette.setColor(QPalette::PlaceholderText, textMuted);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, textPrimary);
    palette.setColor(QPalette::BrightText, onBackground);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::LinkVisited, primary);
    palette.setColor(QPalette::Light, surface);
    palette.setColor(QPalette::Midlight, bar);
    palette.setColor(QPalette::Mid, outline);
    palette.setColor(QPalette::Dark, outline);
    palette.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : outline);
    palette.setColor(QPalette::ToolTipBase, toolTipBackground);
    palette.setColor(QPalette::ToolTipText, toolTipText);
    // setColor without a group sets every group, so this loop must follow those calls; if it ran
    // earlier, the calls above would overwrite the muted disabled text.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, textMuted);
    return palette;
}

// The accent is read as ARGB, so a value without the top alpha byte yields a fully transparent
// primary; every other colour is fixed.
ThemeData TesselTheme::getDarkTheme(quint32 accent)
{
    ThemeData t;
    t.dark = true;
    t.windowBackground = argb(0xFF0E0F12);
    t.primary = argb(accent);
    t.onPrimary = argb(0xFF000000);
    t.secondary = argb(0xFF03DAC6);
    t.onSecondary = argb(0xFF000000);
    t.error = argb(0xFFCF6679);
    t.onError = argb(0xFF000000);
    t.surface = argb(0xFF1B1C22);
    t.onSurface = argb(0xFFF3F4F6);
    t.surfaceContainerHighest = argb(0xFF15161A);
    t.outline = argb(0xFF262831);
    t.background = argb(0xFF121212);
    t.onBackground = argb(0xFFFFFFFF);
    t.divider = argb(0xFF262831);
    t.cardBorder = t.outline;
    t.dialogBackground = argb(0xFF15161A);
    t.dialogBorder = argb(0xFF262831);
    t.toolTipBackground = argb(0xFF1B1C22);
    t.toolTipBorder = argb(0xFF262831);
    t.toolTipText = argb(0xFFF3F4F6);

    t.bar = argb(0xFF15161A);
    t.card = argb(0xFF1B1C22);
    t.optionTile = argb(0xFF1C1D24);
    t.border = argb(0xFF262831);
    t.textPrimary = argb(0xFFF3F4F6);
    t.textSecondary = argb(0xFF9CA3AF);
    t.textTertiary = argb(0xFF8E96A4);
    t.textMuted = argb(0xFF6B7280);

    t.titleLarge = textStyle(20, QFont::DemiBold, 0xFFF3F4F6);
    t.titleMedium = textStyle(15, QFont::DemiBold, 0xFFF3F4F6);
    t.bodyLarge = textStyle(14, QFont::Normal, 0xFFF3F4F6);
    t.bodyMedium = textStyle(13, QFont::Normal, 0xFF9CA3AF);
    t.bodySmall = textStyle(11, QFont::Normal, 0xFF8E96A4);
    return t;
}

ThemeData TesselTheme::getLightTheme(quint32 accent)
{
    ThemeData t;
    t.dark = false;
    t.windowBackground = argb(0xFFF7F8FA);
    t.primary = argb(accent);
    t.onPrimary = argb(0xFFFFFFFF);
    t.secondary = argb(0xFF03DAC6);
    t.onSecondary = argb(0xFF000000);
    t.error = argb(0xFFB00020);
    t.onError = argb(0xFFFFFFFF);
    t.surface = argb(0xFFFFFFFF);
    t.onSurface = argb(0xFF111827);
    t.surfaceContainerHighest = argb(0xFFF0F1F5);
    t.outline = argb(0xFFE2E4EA);
    t.background = argb(0xFFFFFFFF);
    t.onBackground = argb(0xFF000000);
    t.divider = argb(0xFFE2E4EA);
    t.cardBorder = argb(0xFFE2E4EA);
    t.dialogBackground = argb(0xFFFFFFFF);
    t.dialogBorder = argb(0xFFE2E4EA);
    t.toolTipBackground = argb(0xFFFFFFFF);
    t.toolTipBorder = argb(0xFFE2E4EA);
    t.toolTipText = argb(0xFF111827);

    t.bar = argb(0xFFF0F1F5);
    t.card = argb(0xFFFFFFFF);
    t.optionTile = argb(0xFFF7F8FA);
    t.border = argb(0xFFE2E4EA);
    t.textPrimary = argb(0xFF111827);
    t.textSecondary = argb(0xFF4B5563);
    t.textTertiary = argb(0xFF5A6270);
    t.textMuted = argb(0xFF6B7280);

    t.titleLarge = textStyle(20, QFont::DemiBold, 0xFF111827);
    t.titleMedium = textStyle(15, QFont::DemiBold, 0xFF111827);
    t.bodyLarge = textStyle(14, QFont::Normal, 0xFF111827);
    t.bodyMedium = textStyle(13, QFont::Normal, 0xFF4B5563);
    t.bodySmall = textStyle(11, QFont::Normal, 0xFF5A6270);
    return t;
}

QString TesselTheme::ensureFontsLoaded()
{
    // Registered on first use once the application exists; font registration needs it.
    static QString family;
    // Only a found family is cached; the empty result before an application exists is not, so a
    // later call retries.
    if (!family.isEmpty())
        return family;
    if (!QGuiApplication::instance())
        return {};

    // Where Inter is installed (as on the Linux build machines) the installed faces serve;
    // registering the same family again would only slow the first frame.
    if (QFontDatabase::hasFamily(QStringLiteral("Inter"))) {
        family = QStringLiteral("Inter");
    } else {
        // addApplicationFont runs for every face before the check, so all faces are registered;
        // the continue only skips reading the family once one is known or a face failed.
        for (const char *path : interFaces) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id < 0 || !family.isEmpty())
                continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                family = families.constFirst();
        }
    }
    // With no face registered, the system's general font serves, and being non-empty it stays
    // cached for the rest of the run.
    if (family.isEmpty())
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family;
}

void TesselTheme::applyToApplication(const ThemeData &theme)
{
    // The style is installed once, and later calls find it and keep it; QApplication owns it.
    if (!qobject_cast<FocusRingStyle *>(QApplication::style()))
        QApplication::setStyle(new FocusRingStyle);
    // Each part is compared first, so applying the same theme again changes nothing in the running
    // application.
    if (QApplication::palette() != theme.palette())
        QApplication::setPalette(theme.palette());
    const QFont font = theme.bodyMedium.font();
    if (QApplication::font() != font)
        QApplication::setFont(font);
    const QString styleSheet = theme.styleSheet();
    if (qApp->styleSheet() != styleSheet)
        qApp->setStyleSheet(styleSheet);
}

QString cssColor(const QColor &color)
{
    // Alpha goes in as a fraction with three decimals: QColor(255, 0, 0, 128) gives
    // rgba(255,0,0,0.502).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

void warmUpFonts(const QList<QFont> &fonts, const QString &extra)
{
    QString sample;
    // The printable ASCII range from space to tilde, 95 characters, plus any extra text.
    for (char16_t c = u' '; c <= u'~'; ++c)
        sample.append(QChar(c));
    sample += extra;
    // The small canvas only receives the draw calls; what lands on it is thrown away.
    QImage canvas(64, 32, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const QFont &font : fonts) {
        QTextLayout layout(sample, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
}

namespace {

// Watches its widget for the first paint, hands the warm-up to the event loop, and goes.
class FirstPaintWarmUp : public QObject
{
public:
    // Parented to the widget, so it is deleted along with it if no paint ever arrives.
    FirstPaintWarmUp(QWidget &widget, std::function<bool()> waiting, std::function<void()> warmUp)
        : QObject(&widget), m_waiting(std::move(waiting)), m_warmUp(std::move(warmUp))
    {
        widget.installEventFilter(this);
    }
    Q_DISABLE_COPY_MOVE(FirstPaintWarmUp)

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::Paint)
            return false;
        // Removed at the first paint, so the warm-up is scheduled at most once.
        watched->removeEventFilter(this);
        // waiting is asked now and again when the zero timer fires, since the state may change in
        // between. The lambda holds copies of both functions because this object is deleted
        // meanwhile. With the widget as timer context, the call is dropped if the widget is
        // destroyed first.
        if (m_waiting()) {
            QTimer::singleShot(0, watched, [waiting = m_waiting, warmUp = m_warmUp] {
                if (waiting())
                    warmUp();
            });
        }
        deleteLater();
        // Returning false lets the paint itself go ahead.
        return false;
    }

private:
    std::function<bool()> m_waiting;
    std::function<void()> m_warmUp;
};

} // namespace

void warmUpAfterFirstPaint(QWidget &widget, std::function<bool()> waiting, std::function<void()> warmUp)
{
    // The widget owns the watcher, so no handle is returned.
    new FirstPaintWarmUp(widget, std::move(waiting), std::move(warmUp));
}

QList<ThemeOptionColor> themeOptionColors()
{
    // Accent choices, each a display name paired with an ARGB value.
    return {
        {QStringLiteral("Tessel Indigo"), 0xFF5E6AD2},   {QStringLiteral("Emerald Green"), 0xFF10B981},
        {QStringLiteral("Cyber Cyan"), 0xFF06B6D4},      {QStringLiteral("Sunset Orange"), 0xFFF97316},
        {QStringLiteral("Neon Purple"), 0xFF8B5CF6},     {QStringLiteral("Rose Pink"), 0xFFF43F5E},
        {QStringLiteral("Ruby Red"), 0xFFEF4444},        {QStringLiteral("Ocean Blue"), 0xFF3B82F6},
        {QStringLiteral("Amber Gold"), 0xFFF59E0B},      {QStringLiteral("Mint Teal"), 0xFF14B8A6},
        {QStringLiteral("Electric Violet"), 0xFF7C3AED}, {QStringLiteral("Slate Mono"), 0xFF64748B},
    };
}

} // namespace qb
