/*
 * Tests TesselKbdBadge: it keeps its label unchanged, is sized wider than the label, uses a 10 px
 * demibold monospaced font, and takes fill, border and text colours from the theme, updating them
 * on a theme switch. Each test builds its own ComponentFixture. labelShownUnchanged never shows
 * the badge, while coloursFollowTheTheme shows it in the fixture window so it can be grabbed.
 */
#include "ui/components/tessel_kbd_badge.h"

#include "component_fixture.h"

#include <QTest>

using namespace qb;

class TestTesselKbdBadge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelShownUnchanged_data();
    void labelShownUnchanged();
    void coloursFollowTheTheme();
};

void TestTesselKbdBadge::labelShownUnchanged_data()
{
    QTest::addColumn<QString>("label");
    // The rows include a non-ASCII symbol and '+'-joined keys, and each must come back exactly as
    // given.
    QTest::newRow("a key name") << QStringLiteral("ESC");
    QTest::newRow("a symbol and a word") << QStringLiteral("↵ Enter");
    QTest::newRow("a combination") << QStringLiteral("Ctrl+Shift+N");
}

void TestTesselKbdBadge::labelShownUnchanged()
{
    QFETCH(QString, label);
    test::ComponentFixture fixture;
    // Unparented and on the stack; declared after the fixture, so it is destroyed before the theme
    // it uses.
    TesselKbdBadge badge(fixture.theme, label);
    QCOMPARE(badge.label(), label);
    // The whole label fits: the badge is wider than its text in the badge's font.
    QVERIFY(badge.sizeHint().width() > QFontMetrics(badge.font()).horizontalAdvance(label));
    QCOMPARE(badge.font().pixelSize(), 10);
    QCOMPARE(badge.font().weight(), QFont::DemiBold);
    // Monospaced: every character takes the same width. (Some monospaced faces do not set
    // the fixed-pitch flag that QFontInfo reads, so the widths themselves are compared.)
    const QFontMetrics metrics(badge.font());
    QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
}

void TestTesselKbdBadge::coloursFollowTheTheme()
{
    test::ComponentFixture fixture;
    // Forces the dark theme whatever the stored default is.
    fixture.setDark(true);
    auto *badge = new TesselKbdBadge(fixture.theme, QStringLiteral("ESC"), &fixture.window);
    // The badge has no layout, so it is sized to its hint by hand.
    badge->resize(badge->sizeHint());
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));

    const auto fillInside = [badge] {
        const QImage image = badge->grab().toImage();
        // Samples two pixels in from the left edge at mid-height, where the fill shows rather than
        // the text.
        return QColor(image.pixel(2, image.height() / 2));
    };
    QCOMPARE(fillInside(), QColor::fromRgba(0xFF262831));
    QCOMPARE(badge->borderColor(), QColor::fromRgba(0xFF333642));
    QCOMPARE(badge->textColor(), QColor::fromRgba(0xFF9CA3AF));

    test::PaintCounter paints(badge);
    fixture.theme.toggleTheme();
    // The grab is taken only after a repaint following the theme switch.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(fillInside(), QColor::fromRgba(0xFFE2E4EA));
    QCOMPARE(badge->borderColor(), QColor::fromRgba(0xFFCBD0DD));
    QCOMPARE(badge->textColor(), QColor::fromRgba(0xFF4B5563));
}

QTEST_MAIN(TestTesselKbdBadge)
#include "test_tessel_kbd_badge.moc"
