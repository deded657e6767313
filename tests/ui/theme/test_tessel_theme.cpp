/*
 * Checks the theme values that TesselTheme builds from an accent colour: the primary colour, fixed
 * palette colours and text styles, equality of repeated builds, and the tooltip and scroll-bar
 * style sheets. It also covers the ordered accent option list, the Inter font and the
 * warmUpAfterFirstPaint helper. Themes come from getDarkTheme and getLightTheme, and forMode picks
 * between them by a dark flag. ThemeData is compared with ==, and its styleSheet,
 * toolTipStyleSheet and palette are derived from it. The tooltip test installs a sheet on the
 * whole application through applyToApplication and clears it afterwards, so later tests run
 * unstyled.
 */
#include "ui/theme/tessel_theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QPaintEvent>
#include <QToolTip>
#include <QTest>
#include <QWidget>

// TextStyle has to be registered as a metatype before it can be used as a QTest column and fetched
// with QFETCH.
Q_DECLARE_METATYPE(qb::TextStyle)

using namespace qb;
using namespace Qt::StringLiterals;

class TestTesselTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accentIsThePrimaryColourOfBothThemes_data();
    void accentIsThePrimaryColourOfBothThemes();
    void themeColours_data();
    void themeColours();
    void sameAccentGivesTheSameTheme();
    void bothThemesStyleToolTips_data();
    void bothThemesStyleToolTips();
    void scrollBarsAreStyledOnce();
    void toolTipsAreCompactCards_data();
    void toolTipsAreCompactCards();
    void twelveAccentOptionsInOrder();
    void textIsSetInInter_data();
    void textIsSetInInter();
    void warmUpRunsOnceAfterTheFirstPaint_data();
    void warmUpRunsOnceAfterTheFirstPaint();
};

void TestTesselTheme::accentIsThePrimaryColourOfBothThemes_data()
{
    // The accent is a raw ARGB value, compared directly against primary.rgba().
    QTest::addColumn<quint32>("accent");
    QTest::newRow("Sunset Orange") << 0xFFF97316u;
    QTest::newRow("the default Tessel Indigo") << 0xFF5E6AD2u;
    // This row has an alpha of 0x80, so the theme must keep the accent's alpha as given rather
    // than make primary opaque.
    QTest::newRow("a colour not among the options") << 0x80123456u;
}

void TestTesselTheme::accentIsThePrimaryColourOfBothThemes()
{
    QFETCH(quint32, accent);
    QCOMPARE(TesselTheme::getDarkTheme(accent).primary.rgba(), accent);
    QCOMPARE(TesselTheme::getLightTheme(accent).primary.rgba(), accent);
    // A false flag must yield the light theme and a true flag the dark one, equal field for field
    // to the direct builders.
    QCOMPARE(TesselTheme::forMode(false, accent), TesselTheme::getLightTheme(accent));
    QCOMPARE(TesselTheme::forMode(true, accent), TesselTheme::getDarkTheme(accent));
}

void TestTesselTheme::themeColours_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<quint32>("expected");

    // All rows read from themes built on the same single accent, computed once while the data
    // table is filled.
    const ThemeData dark = TesselTheme::getDarkTheme(0xFFF97316);
    const ThemeData light = TesselTheme::getLightTheme(0xFFF97316);
    QTest::newRow("dark window background matches the native window") << dark.windowBackground << 0xFF0E0F12u;
    QTest::newRow("light window background") << light.windowBackground << 0xFFF7F8FAu;
    QTest::newRow("dark text on primary is black") << dark.onPrimary << 0xFF000000u;
    QTest::newRow("light text on primary is white") << light.onPrimary << 0xFFFFFFFFu;
    QTest::newRow("dark error") << dark.error << 0xFFCF6679u;
    QTest::newRow("light error") << light.error << 0xFFB00020u;
    QTest::newRow("dark surface") << dark.surface << 0xFF1B1C22u;
    QTest::newRow("light bars") << light.surfaceContainerHighest << 0xFFF0F1F5u;
    QTest::newRow("dark card border is the outline") << dark.cardBorder << 0xFF262831u;
    QTest::newRow("dark dialog background") << dark.dialogBackground << 0xFF15161Au;
    QTest::newRow("light dialog border") << light.dialogBorder << 0xFFE2E4EAu;
    QTest::newRow("dark unselected option tile") << dark.optionTile << 0xFF1C1D24u;
    QTest::newRow("muted text is the same in light") << light.textMuted << 0xFF6B7280u;
    QTest::newRow("dark default text style is secondary grey") << dark.bodyMedium.color << 0xFF9CA3AFu;
    QTest::newRow("light small body") << light.bodySmall.color << 0xFF5A6270u;
    QTest::newRow("light large title") << light.titleLarge.color << 0xFF111827u;
}

void TestTesselTheme::themeColours()
{
    QFETCH(QColor, actual);
    QFETCH(quint32, expected);
    // Comparing rgba values means alpha must match as well as the colour channels.
    QCOMPARE(actual.rgba(), expected);
}

void TestTesselTheme::sameAccentGivesTheSameTheme()
{
    // Two builds from one accent must compare equal, while a different accent must change the
    // result, so equality includes the accent.
    QCOMPARE(TesselTheme::getDarkTheme(0xFF10B981), TesselTheme::getDarkTheme(0xFF10B981));
    QCOMPARE(TesselTheme::getLightTheme(0xFF10B981), TesselTheme::getLightTheme(0xFF10B981));
    QVERIFY(TesselTheme::getDarkTheme(0xFF10B981) != TesselTheme::getDarkTheme(0xFF06B6D4));
    QCOMPARE(TesselTheme::getDarkTheme(0xFF10B981).toolTipStyleSheet(),
             TesselTheme::getDarkTheme(0xFF10B981).toolTipStyleSheet());

    const ThemeData dark = TesselTheme::getDarkTheme(0xFF10B981);
    // These sizes, weight, radii and thickness are fixed values the themes must carry.
    QCOMPARE(dark.titleLarge.pixelSize, 20);
    QCOMPARE(dark.titleLarge.weight, QFont::DemiBold);
    QCOMPARE(dark.bodyMedium.pixelSize, 13);
    QCOMPARE(dark.cardRadius, 8);
    QCOMPARE(dark.dialogRadius, 10);
    QCOMPARE(dark.dividerThickness, 1);
}

void TestTesselTheme::bothThemesStyleToolTips_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("dark tooltips are dark cards")
        << true << QStringList{u"background-color: #1b1c22"_s, u"color: #f3f4f6"_s, u"1px solid #262831"_s};
    QTest::newRow("light tooltips are white cards, not the toolkit's yellow")
        << false << QStringList{u"background-color: #ffffff"_s, u"color: #111827"_s, u"1px solid #e2e4ea"_s};
}

void TestTesselTheme::bothThemesStyleToolTips()
{
    QFETCH(bool, dark);
    QFETCH(QStringList, parts);
    const ThemeData theme = TesselTheme::forMode(dark, 0xFF5E6AD2);
    const QString sheet = theme.toolTipStyleSheet();
    // The parts common to both modes are appended to each row's mode-specific substrings before
    // checking.
    parts << u"QToolTip"_s << u"border-radius: 6px"_s << u"font-size: 12px"_s << u"padding: 1px"_s;
    // std::as_const stops the range-for from detaching the shared QStringList.
    for (const QString &part : std::as_const(parts))
        QVERIFY2(sheet.contains(part), qPrintable(part));
    // The full application sheet must open with the tooltip sheet verbatim.
    QVERIFY(theme.styleSheet().startsWith(sheet));
    // The palette's ToolTipBase must match the sheet's background, so a tip drawn from the palette
    // alone gets the same colour.
    QCOMPARE(theme.palette().color(QPalette::ToolTipBase), theme.toolTipBackground);
}

void TestTesselTheme::scrollBarsAreStyledOnce()
{
    for (bool dark : {true, false}) {
        const QString sheet = TesselTheme::forMode(dark, 0xFF5E6AD2).styleSheet();
        // The vertical block must appear exactly once, so a duplicated scroll-bar rule fails here.
        QCOMPARE(sheet.count(u"QScrollBar:vertical {"_s), 1);
        QVERIFY(sheet.contains(u"QScrollBar::handle:vertical:hover"_s));
        QVERIFY(sheet.contains(u"QScrollBar::add-line"_s));
    }
}

void TestTesselTheme::toolTipsAreCompactCards_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark theme") << true;
    QTest::newRow("light theme") << false;
}

void TestTesselTheme::toolTipsAreCompactCards()
{
    QFETCH(bool, dark);
    const ThemeData theme = TesselTheme::forMode(dark, 0xFF5E6AD2);
    // This installs the sheet on the whole application, and it stays there until the reset at the
    // end.
    TesselTheme::applyToApplication(theme);
    QWidget anchor;
    anchor.resize(100, 40);
    anchor.show();
    // Waiting for exposure gives the tooltip a shown window to anchor to.
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    // The test expects the platform plugin to print this warning when the tip raises itself, and
    // QTest fails if an ignored message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)), u"Help & Guide"_s, &anchor);
    QWidget *tip = nullptr;
    // The tip is found by its class name among top-level windows, and the last visible match is
    // kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    }
    QVERIFY(tip);
    // 12 px text with a few pixels of padding, not a 41 px slab (the padding used to count
    // three times: as padding, as the label's margin and as its frame).
    QVERIFY2(tip->height() <= 26, qPrintable(QString::number(tip->height())));
    const QImage shown = tip->grab().toImage();
    // Two pixels below the top edge, at the centre, lies inside the border and rounded corners,
    // where only the background shows.
    QCOMPARE(shown.pixelColor(shown.width() / 2, 2), theme.toolTipBackground);
    QToolTip::hideText();
    // Clearing the application sheet keeps this theme from leaking into other tests.
    qApp->setStyleSheet(QString());
}

void TestTesselTheme::twelveAccentOptionsInOrder()
{
    const QList<std::pair<QString, quint32>> expected{
        {QStringLiteral("Tessel Indigo"), 0xFF5E6AD2},   {QStringLiteral("Emerald Green"), 0xFF10B981},
        {QStringLiteral("Cyber Cyan"), 0xFF06B6D4},      {QStringLiteral("Sunset Orange"), 0xFFF97316},
        {QStringLiteral("Neon Purple"), 0xFF8B5CF6},     {QStringLiteral("Rose Pink"), 0xFFF43F5E},
        {QStringLiteral("Ruby Red"), 0xFFEF4444},        {QStringLiteral("Ocean Blue"), 0xFF3B82F6},
        {QStringLiteral("Amber Gold"), 0xFFF59E0B},      {QStringLiteral("Mint Teal"), 0xFF14B8A6},
        {QStringLiteral("Electric Violet"), 0xFF7C3AED}, {QStringLiteral("Slate Mono"), 0xFF64748B},
    };
    QList<std::pair<QString, quint32>> actual;
    // The options are compared as a list, so the names, the colours and their order must all
    // match.
    for (const ThemeOptionColor &option : themeOptionColors())
        actual.append({option.name, option.color});
    QCOMPARE(actual, expected);
}

void TestTesselTheme::textIsSetInInter_data()
{
    QTest::addColumn<TextStyle>("style");
    const ThemeData dark = TesselTheme::getDarkTheme(0xFF5E6AD2);
    QTest::newRow("semi-bold large title") << dark.titleLarge;
    QTest::newRow("regular small body") << dark.bodySmall;
}

void TestTesselTheme::textIsSetInInter()
{
    QFETCH(TextStyle, style);
    // ensureFontsLoaded returns the family it loaded, and it must run before QFontInfo so the
    // family can resolve to Inter.
    QCOMPARE(TesselTheme::ensureFontsLoaded(), QStringLiteral("Inter"));
    const QFontInfo info(style.font());
    QCOMPARE(info.family(), QStringLiteral("Inter"));
    // QFontInfo reports the font actually matched, so a fallback family or a rounded size would
    // fail these checks.
    QCOMPARE(info.pixelSize(), style.pixelSize);
    QCOMPARE(info.weight(), int(style.weight));
}

void TestTesselTheme::warmUpRunsOnceAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("waitingAtPaint");
    QTest::addColumn<bool>("waitingAfter");
    QTest::addColumn<int>("runs");

    // Each row gives the waiting state at the paint and when the queued work runs. Together they
    // show a warm-up happens only if waiting holds at both moments.
    QTest::newRow("still loading after the first paint warms up once") << true << true << 1;
    QTest::newRow("loaded before the first paint never warms up") << false << false << 0;
    QTest::newRow("loaded before the event loop turns skips the warm-up") << true << false << 0;
    QTest::newRow("loading again after the first paint does not warm up") << false << true << 0;
}

void TestTesselTheme::warmUpRunsOnceAfterTheFirstPaint()
{
    QFETCH(bool, waitingAtPaint);
    QFETCH(bool, waitingAfter);
    QFETCH(int, runs);
    QWidget widget;
    widget.resize(40, 20);
    // The lambdas capture by reference, so changes the test makes to waiting later are seen when
    // the helper calls them.
    bool waiting = waitingAtPaint;
    int warmUps = 0;
    warmUpAfterFirstPaint(
        widget, [&waiting] { return waiting; }, [&warmUps] { ++warmUps; });
    // Turning the event loop before any paint must not trigger a warm-up.
    QCoreApplication::processEvents();
    QCOMPARE(warmUps, 0);

    QPaintEvent paint(widget.rect());
    // sendEvent delivers the paint synchronously, so any warm-up found right after it would have
    // run inside the paint.
    QCoreApplication::sendEvent(&widget, &paint);
    // The paint itself stays cheap: the work waits for the event loop.
    QCOMPARE(warmUps, 0);
    // Changing waiting between the paint and the loop turn is what separates the third and fourth
    // rows.
    waiting = waitingAfter;
    QCoreApplication::processEvents();
    QCOMPARE(warmUps, runs);

    // Later paints never warm up again.
    waiting = true;
    QCoreApplication::sendEvent(&widget, &paint);
    QCoreApplication::processEvents();
    QCOMPARE(warmUps, runs);
}

QTEST_MAIN(TestTesselTheme)
#include "test_tessel_theme.moc"
