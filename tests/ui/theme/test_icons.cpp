#include "ui/theme/icons.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

using namespace qb;

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownNamesResolveToFontGlyphs_data();
    void knownNamesResolveToFontGlyphs();
    void unknownNamesResolveToNothing_data();
    void unknownNamesResolveToNothing();
    void paintDrawsOnlyKnownGlyphs_data();
    void paintDrawsOnlyKnownGlyphs();
};

void TestIcons::knownNamesResolveToFontGlyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("codepoint");
    QTest::newRow("open folder") << QStringLiteral("folder_open") << 0xe2c8u;
    QTest::newRow("close") << QStringLiteral("close") << 0xe5cdu;
    QTest::newRow("search") << QStringLiteral("search") << 0xe8b6u;
    QTest::newRow("push pin, the last line style of the file") << QStringLiteral("push_pin") << 0xf10du;
    QTest::newRow("a rounded style draws the regular glyph") << QStringLiteral("delete_rounded") << 0xe872u;
    QTest::newRow("an outlined style draws the regular glyph") << QStringLiteral("star_outlined") << 0xe838u;
    QTest::newRow("a name that itself ends in a style keeps its own glyph")
        << QStringLiteral("wifi_tethering_error_rounded") << 0xf086u;
}

void TestIcons::knownNamesResolveToFontGlyphs()
{
    QFETCH(QString, name);
    QFETCH(uint, codepoint);
    const QString glyph = icons::glyph(name);
    QCOMPARE(glyph.toUcs4(), QList<uint>{codepoint});
    QVERIFY(!icons::family().isEmpty());
    QVERIFY(QRawFont::fromFont(icons::font(24)).supportsCharacter(char32_t(codepoint)));
}

void TestIcons::unknownNamesResolveToNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("an unknown name") << QStringLiteral("no_such_icon");
    QTest::newRow("an empty name") << QString();
    QTest::newRow("a known name with a trailing space") << QStringLiteral("close ");
    QTest::newRow("only a style suffix") << QStringLiteral("_rounded");
    QTest::newRow("a known name in capitals") << QStringLiteral("CLOSE");
}

void TestIcons::unknownNamesResolveToNothing()
{
    QFETCH(QString, name);
    QVERIFY(icons::glyph(name).isNull());
}

void TestIcons::paintDrawsOnlyKnownGlyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("a known glyph leaves ink") << QStringLiteral("folder_open") << true;
    QTest::newRow("an unknown name leaves the image blank") << QStringLiteral("no_such_icon") << false;
}

void TestIcons::paintDrawsOnlyKnownGlyphs()
{
    QFETCH(QString, name);
    QFETCH(bool, drawn);
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        icons::paint(painter, QRectF(0, 0, 32, 32), name, Qt::red, 24);
    }
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qAlpha(image.pixel(x, y)) > 0;
    QCOMPARE(ink, drawn);
    QCOMPARE(icons::icon(name, Qt::red, 16).isNull(), false);
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
