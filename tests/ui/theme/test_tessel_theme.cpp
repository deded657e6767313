#include "ui/theme/tessel_theme.h"

#include <QFontInfo>
#include <QTest>

Q_DECLARE_METATYPE(qb::TextStyle)

using namespace qb;

class TestTesselTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accentIsThePrimaryColourOfBothThemes_data();
    void accentIsThePrimaryColourOfBothThemes();
    void themeColours_data();
    void themeColours();
    void sameAccentGivesTheSameTheme();
    void onlyTheDarkThemeStylesToolTips();
    void twelveAccentOptionsInOrder();
    void textIsSetInInter_data();
    void textIsSetInInter();
};

void TestTesselTheme::accentIsThePrimaryColourOfBothThemes_data()
{
    QTest::addColumn<quint32>("accent");
    QTest::newRow("Sunset Orange") << 0xFFF97316u;
    QTest::newRow("the default Tessel Indigo") << 0xFF5E6AD2u;
    QTest::newRow("a colour not among the options") << 0x80123456u;
}

void TestTesselTheme::accentIsThePrimaryColourOfBothThemes()
{
    QFETCH(quint32, accent);
    QCOMPARE(TesselTheme::getDarkTheme(accent).primary.rgba(), accent);
    QCOMPARE(TesselTheme::getLightTheme(accent).primary.rgba(), accent);
    QCOMPARE(TesselTheme::forMode(false, accent), TesselTheme::getLightTheme(accent));
    QCOMPARE(TesselTheme::forMode(true, accent), TesselTheme::getDarkTheme(accent));
}

void TestTesselTheme::themeColours_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<quint32>("expected");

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
    QCOMPARE(actual.rgba(), expected);
}

void TestTesselTheme::sameAccentGivesTheSameTheme()
{
    QCOMPARE(TesselTheme::getDarkTheme(0xFF10B981), TesselTheme::getDarkTheme(0xFF10B981));
    QCOMPARE(TesselTheme::getLightTheme(0xFF10B981), TesselTheme::getLightTheme(0xFF10B981));
    QVERIFY(TesselTheme::getDarkTheme(0xFF10B981) != TesselTheme::getDarkTheme(0xFF06B6D4));
    QCOMPARE(TesselTheme::getDarkTheme(0xFF10B981).toolTipStyleSheet(),
             TesselTheme::getDarkTheme(0xFF10B981).toolTipStyleSheet());

    const ThemeData dark = TesselTheme::getDarkTheme(0xFF10B981);
    QCOMPARE(dark.titleLarge.pixelSize, 20);
    QCOMPARE(dark.titleLarge.weight, QFont::DemiBold);
    QCOMPARE(dark.bodyMedium.pixelSize, 13);
    QCOMPARE(dark.cardRadius, 8);
    QCOMPARE(dark.dialogRadius, 10);
    QCOMPARE(dark.dividerThickness, 1);
}

void TestTesselTheme::onlyTheDarkThemeStylesToolTips()
{
    QVERIFY(TesselTheme::getLightTheme(0xFF5E6AD2).toolTipStyleSheet().isEmpty());

    const QString dark = TesselTheme::getDarkTheme(0xFF5E6AD2).toolTipStyleSheet();
    for (const auto *part : {"QToolTip", "background-color: #1b1c22", "color: #f3f4f6", "1px solid #262831",
                             "border-radius: 6px", "font-size: 12px"})
        QVERIFY2(dark.contains(QLatin1String(part)), part);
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
    QCOMPARE(TesselTheme::ensureFontsLoaded(), QStringLiteral("Inter"));
    const QFontInfo info(style.font());
    QCOMPARE(info.family(), QStringLiteral("Inter"));
    QCOMPARE(info.pixelSize(), style.pixelSize);
    QCOMPARE(info.weight(), int(style.weight));
}

QTEST_MAIN(TestTesselTheme)
#include "test_tessel_theme.moc"
