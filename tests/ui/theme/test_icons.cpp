/*
 * Checks that icon names resolve to embedded SVG resources and that the glyphs paint correctly.
 * Name lookups go through icons::resourcePath, which must return a path under :/icons/ for known
 * names and an empty string for anything else. Drawing goes through icons::paint, reached via the
 * painted helper, and inkedRows then scans the resulting image row by row for alpha. Unknown names
 * must give both an empty path and a blank image, and icons::icon and icons::label cover the QIcon
 * and widget entry points.
 */
#include "ui/theme/icons.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace qb;

namespace {

// Rows of image whose strongest pixel is at least minAlpha.
QList<int> inkedRows(const QImage &image, int minAlpha)
{
    // A row is listed once however many of its pixels pass, and rows come out in increasing y, so
    // two results can be compared directly as lists.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int strongest = 0;
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        if (strongest >= minAlpha)
            rows << y;
    }
    return rows;
}

// Each call paints one glyph onto a fresh canvas, 32 px square by default, so any alpha found in
// the result can only come from icons::paint.
QImage painted(const QString &name, const QRectF &rect, const QColor &color, int size, int canvas = 32)
{
    QImage image(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    // Untouched pixels keep alpha 0, which is what inkedRows and the corner check rely on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icons::paint(painter, rect, name, color, size);
    return image;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesPickTheirStyle_data();
    void namesPickTheirStyle();
    void everyNamedGlyphIsEmbedded();
    void unknownNamesResolveToNothing_data();
    void unknownNamesResolveToNothing();
    void paintTintsInTheGivenColour();
    void thinBarsLandOnWholePixels_data();
    void thinBarsLandOnWholePixels();
    void labelTakesItsForegroundColour();
};

// Each row pairs a name with its file relative to :/icons/. A _rounded suffix picks the rounded
// folder; _outlined, _sharp or no suffix picks the outlined folder. A -fill file is used unless
// the name ends in _outlined or the glyph is one kept as an outline. The base file name can differ
// from the icon name, as push_pin gives keep and restore gives history.
void TestIcons::namesPickTheirStyle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("a rounded star is filled") << u"star_rounded"_qs << u"rounded/star-fill.svg"_qs;
    QTest::newRow("a rounded star outline is the outline")
        << u"star_outline_rounded"_qs << u"rounded/star.svg"_qs;
    QTest::newRow("a plain name is the filled style") << u"push_pin"_qs << u"outlined/keep-fill.svg"_qs;
    QTest::newRow("an outlined pin is the outline") << u"push_pin_outlined"_qs << u"outlined/keep.svg"_qs;
    QTest::newRow("a rounded pin is filled") << u"push_pin_rounded"_qs << u"rounded/keep-fill.svg"_qs;
    QTest::newRow("the outlined gear") << u"settings_outlined"_qs << u"outlined/settings.svg"_qs;
    QTest::newRow("the outlined head with a brain")
        << u"psychology_outlined"_qs << u"outlined/psychology.svg"_qs;
    QTest::newRow("the outlined struck eye")
        << u"visibility_off_outlined"_qs << u"outlined/visibility_off.svg"_qs;
    QTest::newRow("a rounded bin outline") << u"delete_outline_rounded"_qs << u"rounded/delete.svg"_qs;
    QTest::newRow("help outline is the ringed question mark")
        << u"help_outline_rounded"_qs << u"rounded/help.svg"_qs;
    QTest::newRow("the maximise square stays an outline")
        << u"crop_square_rounded"_qs << u"rounded/crop_square.svg"_qs;
    QTest::newRow("the open folder stays an outline")
        << u"folder_open_rounded"_qs << u"rounded/folder_open.svg"_qs;
    QTest::newRow("restore is drawn as the history clock")
        << u"restore_rounded"_qs << u"rounded/history-fill.svg"_qs;
    QTest::newRow("a sharp name falls back to the outlined set")
        << u"close_sharp"_qs << u"outlined/close-fill.svg"_qs;
    QTest::newRow("an editor button") << u"format_bold_rounded"_qs << u"rounded/format_bold-fill.svg"_qs;
}

void TestIcons::namesPickTheirStyle()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // The expected value includes the :/icons/ prefix, so both the resource prefix and the
    // relative file must match.
    QCOMPARE(icons::resourcePath(name), u":/icons/"_qs + file);
}

void TestIcons::everyNamedGlyphIsEmbedded()
{
    // Every glyph and style the screens of the application name.
    const QStringList names{
        u"add_rounded"_qs,
        u"add_circle_outline_rounded"_qs,
        u"archive_outlined"_qs,
        u"article_outlined"_qs,
        u"check_rounded"_qs,
        u"check_box_outlined"_qs,
        u"close_rounded"_qs,
        u"code_rounded"_qs,
        u"content_copy_rounded"_qs,
        u"crop_square_rounded"_qs,
        u"delete_forever_rounded"_qs,
        u"delete_outline_rounded"_qs,
        u"description_rounded"_qs,
        u"drag_indicator_rounded"_qs,
        u"edit_outlined"_qs,
        u"edit_note_rounded"_qs,
        u"filter_alt_rounded"_qs,
        u"filter_none_rounded"_qs,
        u"folder_open_rounded"_qs,
        u"help_outline_rounded"_qs,
        u"highlight_rounded"_qs,
        u"image_rounded"_qs,
        u"key_rounded"_qs,
        u"lightbulb_outline_rounded"_qs,
        u"link_rounded"_qs,
        u"lock_rounded"_qs,
        u"lock_open_rounded"_qs,
        u"lock_outline_rounded"_qs,
        u"menu_book_rounded"_qs,
        u"note_alt_outlined"_qs,
        u"palette_outlined"_qs,
        u"person_outline_rounded"_qs,
        u"push_pin_outlined"_qs,
        u"push_pin_rounded"_qs,
        u"psychology_outlined"_qs,
        u"psychology_rounded"_qs,
        u"remove_rounded"_qs,
        u"restore_rounded"_qs,
        u"rocket_launch_outlined"_qs,
        u"search_rounded"_qs,
        u"settings_outlined"_qs,
        u"sort_rounded"_qs,
        u"star_rounded"_qs,
        u"star_outline_rounded"_qs,
        u"swap_horiz_rounded"_qs,
        u"tag_rounded"_qs,
        u"upload_file_rounded"_qs,
        u"visibility_rounded"_qs,
        u"visibility_off_outlined"_qs,
        u"work_outline_rounded"_qs,
    };
    // Passing the name as the message makes a failure report which glyph failed to resolve.
    for (const QString &name : names)
        QVERIFY2(!icons::resourcePath(name).isEmpty(), qPrintable(name));
}

// The trailing-space and capitals rows show the lookup is exact rather than trimmed or
// case-folded. The bare suffix must not match a glyph with an empty base name.
void TestIcons::unknownNamesResolveToNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("an unknown name") << u"no_such_icon"_qs;
    QTest::newRow("an empty name") << QString();
    QTest::newRow("a known name with a trailing space") << u"close "_qs;
    QTest::newRow("only a style suffix") << u"_rounded"_qs;
    QTest::newRow("a known name in capitals") << u"CLOSE"_qs;
}

void TestIcons::unknownNamesResolveToNothing()
{
    QFETCH(QString, name);
    QVERIFY(icons::resourcePath(name).isEmpty());
    // A minAlpha of 1 counts any pixel at all, so paint must leave the canvas fully transparent
    // when the name does not resolve.
    QVERIFY(inkedRows(painted(name, QRectF(0, 0, 32, 32), Qt::red, 24), 1).isEmpty());
}

void TestIcons::paintTintsInTheGivenColour()
{
    // With full alpha, the premultiplied centre pixel reads back as exactly this colour, which
    // makes an exact QCOMPARE possible.
    const QColor accent = QColor::fromRgba(0xFF5E6AD2);
    const QImage image = painted(u"star_rounded"_qs, QRectF(0, 0, 32, 32), accent, 24);
    // The star's middle is solid accent; nothing outside the 24 px square centred in 32.
    QCOMPARE(image.pixelColor(16, 16), accent);
    // Centring a 24 px glyph in 32 leaves a (32 − 24) / 2 = 4 px margin on each side, so pixel (2,
    // 2) must stay clear.
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
    QVERIFY(!icons::icon(u"star_rounded"_qs, accent, 16).isNull());
}

void TestIcons::thinBarsLandOnWholePixels_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("size");
    // In these rows the glyph box does not fall on whole pixels by itself. For example, 14 in 26
    // leaves 6 px per side, and the half-pixel origin moves that edge to 6.5.
    QTest::newRow("the minimise bar at 14 px") << QRectF(0, 0, 26, 26) << 14;
    QTest::newRow("the minimise bar at 14 px from a half-pixel origin") << QRectF(0.5, 0.5, 26, 26) << 14;
    QTest::newRow("the minimise bar at 16 px") << QRectF(0, 0, 28, 28) << 16;
}

void TestIcons::thinBarsLandOnWholePixels()
{
    QFETCH(QRectF, rect);
    QFETCH(int, size);
    // White is drawn so that only the alpha channel, which inkedRows reads, carries the coverage.
    const QImage image = painted(u"remove_rounded"_qs, rect, Qt::white, size);
    // One strong row, not two rows at half strength.
    const QList<int> strong = inkedRows(image, 200);
    // Exactly one row may reach 200. The rows reaching 90 must be that same row, so no neighbour
    // holds a half-strength share of an antialiased bar.
    QCOMPARE(strong.size(), 1);
    QCOMPARE(inkedRows(image, 90), strong);
}

void TestIcons::labelTakesItsForegroundColour()
{
    QWidget window;
    // Parenting to window lets the label be destroyed with it when the test returns.
    QLabel *label = icons::label(u"menu_book_rounded"_qs, 22, &window);
    // The label must paint in the stylesheet's foreground colour, so a fixed glyph colour would
    // fail the scan below.
    label->setStyleSheet(u"QLabel { color: #ff5252; }"_qs);
    label->resize(label->sizeHint());
    // The size hint is the requested glyph size in both dimensions, with no margins.
    QCOMPARE(label->sizeHint(), QSize(22, 22));
    window.show();
    // The scan stops at the first pixel exactly equal to the stylesheet colour. One such pixel is
    // enough to pass.
    const QImage shown = label->grab().toImage();
    bool red = false;
    for (int y = 0; y < shown.height() && !red; ++y)
        for (int x = 0; x < shown.width() && !red; ++x)
            red = shown.pixelColor(x, y) == QColor(0xFFFF5252);
    QVERIFY(red);
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
