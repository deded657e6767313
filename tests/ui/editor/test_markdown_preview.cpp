/*
 * Drives the Markdown preview through PreviewFixture: each test stores a note, shows it, then
 * reads the rendered QTextDocument, scans pixels of the viewport, or clicks anchors by href.
 * Interactive parts carry qb:task:N, qb:copy:N, qb:image:N and qb:link:N hrefs, numbered from 0,
 * so a fixture click reaches the same handlers a mouse would. Results are checked in the store,
 * the clipboard, the message bar, the fake launcher's recorded opens and the image dialog's
 * labels. A long note is built in slices after the first paint, so the pixel and scroll tests wait
 * for isComplete() before measuring.
 */
#include "preview_fixture.h"

#include "core/services/link_service.h"
#include "ui/dialogs/image_processor_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextDocument>

using namespace qb;

class TestMarkdownPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersText_data();
    void rendersText();
    void emptyNoteShowsItalicNoContent();
    void tickingABoxRewritesTheStore_data();
    void tickingABoxRewritesTheStore();
    void copyCodeCopiesTheBlock();
    void codeBoxIsOnePanel();
    void tableHasAGrid();
    void quoteBarRunsAcrossItsParagraphs_data();
    void quoteBarRunsAcrossItsParagraphs();
    void imageClickOpensTheViewer_data();
    void imageClickOpensTheViewer();
    void imageKeepsItsSpacing();
    void linkClickReachesTheLauncher();
    void programLinkAsksFirst();
    void hostileMarkdownStaysBoundedAndLocal();
    void longNoteFillsInAfterTheFirstPaint();
    void rerenderKeepsTheReaderDeepInALongNote();
    void eachNoteOpensAtItsStart();
};

// Each row pairs Markdown with the plain text the document should hold; both sides are trimmed
// before comparing.
void TestMarkdownPreview::rendersText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");

    QTest::newRow("single line feeds show as line breaks")
        << QStringLiteral("line one\nline two") << QStringLiteral("line one\nline two");
    // A line starting with #tag joins the following line with a space instead of a line break.
    QTest::newRow("a #tag line runs on into the next")
        << QStringLiteral("#tag\nnext") << QStringLiteral("#tag next");
    // Raw HTML is shown as literal text and is not interpreted.
    QTest::newRow("script shows as its text")
        << QStringLiteral("a <script>alert(1)</script> b") << QStringLiteral("a <script>alert(1)</script> b");
    // The fence renders a header with the upper-cased language, a tab and the copy button's text,
    // then a blank line and the code.
    QTest::newRow("code block shows its label, button and lines")
        << QStringLiteral("```js\nlet a;\n```") << QStringLiteral("JS\t Copy Code\n\nlet a;");
    // The alignment row produces no text; each data row becomes tab-separated cells, and each line
    // starts with a tab.
    QTest::newRow("table rows are tab-aligned lines")
        << QStringLiteral("| a | b |\n|---|--:|\n| 1 | 22 |") << QStringLiteral("\ta\tb\n\t1\t22");
    QTest::newRow("bare web address becomes a link")
        << QStringLiteral("see https://example.com now") << QStringLiteral("see https://example.com now");
}

void TestMarkdownPreview::rendersText()
{
    QFETCH(QString, content);
    QFETCH(QString, shown);
    test::PreviewFixture fixture;
    QVERIFY(fixture.show(content));
    QString text = fixture.view()->document()->toPlainText();
    // Inline objects such as images occupy U+FFFC in plain text; removing them leaves only the
    // visible text to compare.
    text.remove(QChar::ObjectReplacementCharacter);
    QCOMPARE(text.trimmed(), shown.trimmed());
}

void TestMarkdownPreview::emptyNoteShowsItalicNoContent()
{
    test::PreviewFixture fixture;
    QVERIFY(fixture.show(QString()));
    // The placeholder must be the first block, and its first fragment must be italic.
    const QTextBlock block = fixture.view()->document()->begin();
    QCOMPARE(block.text(), QStringLiteral("No content"));
    QVERIFY(block.begin().fragment().charFormat().fontItalic());
}

// box is the 0-based index N in qb:task:N; tickedAfter is what isTaskTicked must report right
// after the toggle.
void TestMarkdownPreview::tickingABoxRewritesTheStore_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("tickedAfter");

    // The "- [ ] b" inside the fence is code and gets no box, so box 1 is the indented "* [x] c"
    // after the fence. The rewrite must hit that line, not the fenced look-alike.
    const QString fenced = QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [x] c");
    QTest::newRow("second box unticks the line after the fence, by mouse")
        << fenced << 1 << false << QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [ ] c") << false;
    QTest::newRow("first box ticks, by keyboard")
        << fenced << 0 << true << QStringLiteral("- [x] a\n```\n- [ ] b\n```\n  * [x] c") << true;
    // An upper-case X counts as ticked, and unticking writes a space.
    QTest::newRow("capital X unticks") << QStringLiteral("intro\n\n- [X] done") << 0 << false
                                       << QStringLiteral("intro\n\n- [ ] done") << false;
    // Per the expected texts, box 2 rewrites the numbered item and box 4 rewrites the final "- [ ]
    // last", while every other line stays byte for byte.
    const QString mixed =
        QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [x] c\n\n1. [ ] numbered\n\n> - [ ] quoted\n\n- [X] "
                       "done\n- [ ] last");
    QTest::newRow("a numbered item's box ticks its own line")
        << mixed << 2 << false
        << QStringLiteral(
               "- [ ] a\n```\n- [ ] b\n```\n  * [x] c\n\n1. [x] numbered\n\n> - [ ] quoted\n\n- [X] "
               "done\n- [ ] last")
        << true;
    QTest::newRow("the boxes after it keep to their own lines")
        << mixed << 4 << false
        << QStringLiteral(
               "- [ ] a\n```\n- [ ] b\n```\n  * [x] c\n\n1. [ ] numbered\n\n> - [ ] quoted\n\n- [X] "
               "done\n- [x] last")
        << true;
}

void TestMarkdownPreview::tickingABoxRewritesTheStore()
{
    QFETCH(QString, content);
    QFETCH(int, box);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, expected);
    QFETCH(bool, tickedAfter);
    test::PreviewFixture fixture;
    QVERIFY(fixture.show(content));
    QSignalSpy rewritten(fixture.preview, &MarkdownPreview::contentRewritten);
    // The fixture finds this href on the box's character format and clicks the middle of that
    // character.
    const QString href = QStringLiteral("qb:task:") + QString::number(box);
    // Ctrl+Home moves to the start, the first Tab reaches box 0 and each further Tab reaches the
    // next box; Return then activates it.
    if (byKeyboard) {
        fixture.view()->setFocus();
        QTRY_VERIFY(fixture.view()->hasFocus());
        QTest::keyClick(fixture.view(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(fixture.view(), Qt::Key_Tab);
        for (int i = 0; i < box; ++i)
            QTest::keyClick(fixture.view(), Qt::Key_Tab);
        QTest::keyClick(fixture.view(), Qt::Key_Return);
    } else {
        QVERIFY(fixture.click(href));
    }
    // Exactly one contentRewritten signal, with the whole new Markdown as its first argument,
    // which must also equal the stored content.
    QCOMPARE(rewritten.size(), 1);
    QCOMPARE(rewritten.first().first().toString(), expected);
    QCOMPARE(fixture.note()->content(), expected);
    // The preview shows the new state at once.
    QCOMPARE(fixture.preview->isTaskTicked(box), tickedAfter);
}

void TestMarkdownPreview::copyCodeCopiesTheBlock()
{
    test::PreviewFixture fixture;
    // Clicking qb:copy:0 must copy the code lines with their indentation and a final line feed,
    // and post a notice in the message bar. A fence without a language still shows a CODE label.
    QVERIFY(fixture.show(QStringLiteral("text\n\n```\nfirst\n  second\n```\n")));
    QApplication::clipboard()->clear();
    QVERIFY(fixture.click(QStringLiteral("qb:copy:0")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\n  second\n"));
    QCOMPARE(fixture.bar->currentText(), QStringLiteral("Code copied to clipboard!"));
    QVERIFY(fixture.view()->document()->toPlainText().contains(QStringLiteral("CODE")));
}

namespace {

// The viewport once content is fully built; null when it never was.
QImage renderedShot(test::PreviewFixture &fixture, const QString &content)
{
    // Waits for the store load and for the full build, so pixel scans never see a half-built
    // document; on timeout a null image makes the caller fail.
    if (!fixture.show(content) || !QTest::qWaitFor([&] { return fixture.preview->isComplete(); }))
        return {};
    return fixture.view()->viewport()->grab().toImage();
}

PreviewPalette fixturePalette(test::PreviewFixture &fixture)
{
    // Builds the palette from the same dark theme and accent the fixture applied, so expected
    // colours equal the rendered pixels exactly.
    return previewPalette(TesselTheme::forMode(true, fixture.stores.theme().accentColor()));
}

// count short paragraphs, numbered from 0.
QString paragraphs(int count)
{
    // Example: count 2 gives "paragraph 0\n\nparagraph 1\n\n".
    QString content;
    for (int i = 0; i < count; ++i)
        content += QStringLiteral("paragraph ") + QString::number(i) + QStringLiteral("\n\n");
    return content;
}

// The preview's scroll bar once content is built and taller than the view; null otherwise.
QScrollBar *shownInFull(test::PreviewFixture &fixture, const QString &content)
{
    QScrollBar *scroll = fixture.view()->verticalScrollBar();
    // The maximum only becomes positive once the laid-out content is taller than the viewport,
    // which leaves room to scroll.
    if (!fixture.show(content) || !QTest::qWaitFor([&] { return fixture.preview->isComplete(); }) ||
        !QTest::qWaitFor([&] { return scroll->maximum() > 0; }))
        return nullptr;
    return scroll;
}

} // namespace

void TestMarkdownPreview::codeBoxIsOnePanel()
{
    test::PreviewFixture fixture;
    const QImage shot =
        renderedShot(fixture, QStringLiteral("before\n\n```js\nalpha\nbeta\ngamma\n```\n\nafter"));
    QVERIFY(!shot.isNull());
    const PreviewPalette colors = fixturePalette(fixture);
    const auto inBox = [&](int y) {
        // Mid-width: clear of the label, the code and the copy button.
        const QColor pixel = shot.pixelColor(shot.width() / 2, y);
        return pixel == colors.codeBackground || pixel == colors.border;
    };
    // top is the first row whose middle pixel has the code background or border colour, and bottom
    // is the last. Every row between must match too, so the header, the blank lines and the code
    // form one unbroken panel.
    int top = 0;
    while (top < shot.height() && !inBox(top))
        ++top;
    int bottom = shot.height() - 1;
    while (bottom > top && !inBox(bottom))
        --bottom;
    // Header and five lines of 13 px code (a blank one above and below) at least.
    QVERIFY2(bottom - top > 90, qPrintable(QString::number(bottom - top)));
    for (int y = top; y <= bottom; ++y)
        QVERIFY2(inBox(y), qPrintable(QStringLiteral("gap at row %1 of %2..%3").arg(y).arg(top).arg(bottom)));
}

void TestMarkdownPreview::tableHasAGrid()
{
    test::PreviewFixture fixture;
    const QImage shot = renderedShot(
        fixture, QStringLiteral("before\n\n| a | b |\n|---|---|\n| one | two |\n| three | four |\n\nafter"));
    QVERIFY(!shot.isNull());
    const QColor border = fixturePalette(fixture).border;
    const auto isLine = [&](int x, int y) { return shot.pixelColor(x, y) == border; };
    // The grid's left edge: the column with the longest run of line colour.
    int edge = -1;
    int edgeRun = 0;
    for (int x = 0; x < 40; ++x) {
        int run = 0;
        for (int y = 0; y < shot.height(); ++y)
            run += isLine(x, y) ? 1 : 0;
        if (run > edgeRun) {
            edge = x;
            edgeRun = run;
        }
    }
    QVERIFY(edge >= 0);
    // Just inside the first cell: the row lines, one pixel each, equally spaced.
    QList<int> lines;
    // Starting at y = 1 lets each hit look at the row above; two line-coloured rows in a row would
    // mean a line thicker than one pixel.
    for (int y = 1; y < shot.height(); ++y) {
        if (isLine(edge + 3, y)) {
            QVERIFY2(!isLine(edge + 3, y - 1), qPrintable(QStringLiteral("thick line at %1").arg(y)));
            lines.append(y);
        }
    }
    // Four lines: top, below the header, between the two body rows, and bottom. The rows are
    // taller than 20 px with spacing equal within 1 px, and the left edge stays solid from the
    // first line to the last.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1] - lines[0] > 20);
    QVERIFY(std::abs((lines[2] - lines[1]) - (lines[1] - lines[0])) <= 1);
    QVERIFY(std::abs((lines[3] - lines[2]) - (lines[1] - lines[0])) <= 1);
    for (int y = lines.first(); y <= lines.last(); ++y)
        QVERIFY2(isLine(edge, y), qPrintable(QStringLiteral("left edge broken at %1").arg(y)));
}

void TestMarkdownPreview::quoteBarRunsAcrossItsParagraphs_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("bars");
    QTest::newRow("one quote of two paragraphs has one bar") << QStringLiteral("> first\n>\n> second") << 1;
    QTest::newRow("two quotes have two bars") << QStringLiteral("> first\n\n> second") << 2;
    QTest::newRow("a nested quote keeps the outer bar whole")
        << QStringLiteral("> outer\n>\n> > inner\n>\n> outer again") << 1;
}

void TestMarkdownPreview::quoteBarRunsAcrossItsParagraphs()
{
    QFETCH(QString, markdown);
    QFETCH(int, bars);
    test::PreviewFixture fixture;
    const QImage shot =
        renderedShot(fixture, QStringLiteral("before\n\n") + markdown + QStringLiteral("\n\nafter"));
    QVERIFY(!shot.isNull());
    const QColor bar = TesselTheme::forMode(true, fixture.stores.theme().accentColor()).primary;
    // The outermost bar's middle column.
    const int x = int(fixture.view()->document()->documentMargin()) + 1;
    // A run starts at a bar-coloured pixel whose row above is not bar-coloured, or that sits in
    // row 0. Example: two separate quotes give two runs.
    int runs = 0;
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixelColor(x, y) == bar && (y == 0 || shot.pixelColor(x, y - 1) != bar))
            ++runs;
    }
    QCOMPARE(runs, bars);
}

void TestMarkdownPreview::imageClickOpensTheViewer_data()
{
    // An empty placeholder, message or size means a stored image: no placeholder text, a hidden
    // message, and a size computed from the file.
    QTest::addColumn<QString>("image"); // "@" is the test folder
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("size");

    QTest::newRow("stored image shows itself and its size")
        << QStringLiteral("@/shot.png") << QString() << QString() << QString();
    QTest::newRow("deleted image shows the placeholder and File not found")
        << QStringLiteral("@/gone.png") << QStringLiteral("📷 [Image: Screenshot] (Click to view/process)")
        << QStringLiteral("File not found") << QStringLiteral("0 KB");
    // The web image is never read, so the viewer shows the same not-found state as a deleted file.
    QTest::newRow("web image is never fetched")
        << QStringLiteral("https://example.com/a.png")
        << QStringLiteral("📷 [Image: Screenshot] (Click to view/process)") << QStringLiteral("File not found")
        << QStringLiteral("0 KB");
    // broken.png holds the single byte "x", so its size shows one decimal as "0.0 KB", unlike the
    // "0 KB" of a missing file.
    QTest::newRow("undecodable file reports the error")
        << QStringLiteral("@/broken.png") << QStringLiteral("📷 [Image: Screenshot] (Click to view/process)")
        << QStringLiteral("Error loading image: ") << QStringLiteral("0.0 KB");
}

void TestMarkdownPreview::imageClickOpensTheViewer()
{
    QFETCH(QString, image);
    QFETCH(QString, placeholder);
    QFETCH(QString, message);
    QFETCH(QString, size);
    test::PreviewFixture fixture;
    const QString dir = fixture.storage.dir.path();
    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir + QStringLiteral("/shot.png")));
    QFile broken(dir + QStringLiteral("/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("x");
    broken.close();
    image.replace(u'@', dir);
    // Local paths become file URIs; the https address is used as it stands.
    const QString uri = image.startsWith(u'/') ? fileUriFromPath(image) : image;

    QSignalSpy settled(fixture.preview, &MarkdownPreview::imagesSettled);
    QVERIFY(fixture.show(QStringLiteral("before\n![Screenshot](") + uri + QStringLiteral(")\nafter")));
    // The https row skips the wait on imagesSettled; every row then waits until no images are
    // loading.
    if (!uri.startsWith(QStringLiteral("https")))
        QTRY_VERIFY(!settled.isEmpty());
    QTRY_VERIFY(!fixture.preview->isLoadingImages());
    QTRY_COMPARE(fixture.view()->document()->toPlainText().contains(QStringLiteral("📷")),
                 !placeholder.isEmpty());
    if (!placeholder.isEmpty())
        QVERIFY(fixture.view()->document()->toPlainText().contains(placeholder));

    // The image anchor opens an ImageProcessorDialog under the window, showing the file name, size
    // and any message.
    QVERIFY(fixture.click(QStringLiteral("qb:image:0")));
    auto *dialog = fixture.window.findChild<ImageProcessorDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    const QString name = image.section(u'/', -1);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("imageName"))->text(), name);
    auto *sizeLabel = dialog->findChild<QLabel *>(QStringLiteral("imageSize"));
    if (size.isEmpty())
        size = QString::number(QFileInfo(image).size() / 1024.0, 'f', 1) + QStringLiteral(" KB");
    QTRY_COMPARE(sizeLabel->text(), size);
    auto *messageLabel = dialog->findChild<QLabel *>(QStringLiteral("imageMessage"));
    if (message.isEmpty())
        QVERIFY(!messageLabel->isVisible());
    else
        QTRY_VERIFY(messageLabel->isVisible() && messageLabel->text().startsWith(message));

    // Copy puts the plain path, not the URI, on the clipboard. Open in system reaches the fake
    // launcher exactly once. Close must remove the dialog, not just hide it.
    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("imageCopyPath")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), image);
    QCOMPARE(fixture.bar->currentText(), QStringLiteral("Image path copied to clipboard"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("imageOpenInSystem")), Qt::LeftButton);
    QCOMPARE(fixture.storage.launcher.openedFiles.size(), 1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("imageClose")), Qt::LeftButton);
    QTRY_VERIFY(!fixture.window.findChild<ImageProcessorDialog *>());
}

void TestMarkdownPreview::imageKeepsItsSpacing()
{
    test::PreviewFixture fixture;
    const QString path = fixture.storage.dir.filePath(QStringLiteral("tall.png"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    QSignalSpy settled(fixture.preview, &MarkdownPreview::imagesSettled);
    // A 200 px tall image followed by one paragraph; documentSize below forces a full layout
    // before any block positions are read.
    QVERIFY(fixture.show(QStringLiteral("![shot](") + fileUriFromPath(path) + QStringLiteral(")\n\nafter")));
    QTRY_VERIFY(!settled.isEmpty());
    QTRY_VERIFY(fixture.preview->isComplete());
    QTextDocument *document = fixture.view()->document();
    document->documentLayout()->documentSize(); // lays it all out
    const QTextBlock image = document->begin();
    const QTextBlock after = image.next();
    QCOMPARE(after.text(), QStringLiteral("after"));
    const qreal imageBottom = image.layout()->position().y() + image.layout()->boundingRect().height();
    // The picture's own spacing is inside its box; below it only the paragraph's.
    QVERIFY2(after.layout()->position().y() - imageBottom < 30,
             qPrintable(QString::number(after.layout()->position().y() - imageBottom)));
}

void TestMarkdownPreview::linkClickReachesTheLauncher()
{
    test::PreviewFixture fixture;
    // The link's full address, query included, must reach the launcher, and the click leaves the
    // note text unchanged.
    QVERIFY(fixture.show(QStringLiteral("Read [the docs](https://example.com/?a=1&b=2) today")));
    QVERIFY(fixture.click(QStringLiteral("qb:link:0")));
    QCOMPARE(fixture.storage.launcher.openedUrls,
             QList<QUrl>{QUrl(QStringLiteral("https://example.com/?a=1&b=2"))});
    QCOMPARE(fixture.note()->content(),
             QStringLiteral("Read [the docs](https://example.com/?a=1&b=2) today"));
}

void TestMarkdownPreview::programLinkAsksFirst()
{
    test::PreviewFixture fixture;
    // An empty file with the owner execute bit set. The confirmation callback records each path it
    // is asked about and declines, so nothing may be opened and the question must name exactly
    // this path.
    const QString program = fixture.storage.dir.filePath(QStringLiteral("tool.sh"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    QStringList asked;
    fixture.preview->setRunConfirmation([&](const QString &path) {
        asked << path;
        return false;
    });
    QVERIFY(fixture.show(QStringLiteral("[tool](") + fileUriFromPath(program) + u')'));
    QVERIFY(fixture.click(QStringLiteral("qb:link:0")));
    // The file is looked at on the file thread first.
    QTRY_COMPARE(asked, QStringList{program});
    QVERIFY(fixture.storage.launcher.openedFiles.isEmpty());
}

void TestMarkdownPreview::hostileMarkdownStaysBoundedAndLocal()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:") + QString::number(server.serverPort());
    QString hostile;
    // Remote image, script, iframe and stylesheet sources all point at a local listening server.
    // Then come 10000 quote markers, 500 nested list markers, 5000 asterisks on each side of a
    // word, and a 5 MiB line.
    hostile += QStringLiteral("![x](") + remote + QStringLiteral("/a.png)\n\n");
    hostile += QStringLiteral("<img src=\"") + remote + QStringLiteral("/b.png\">\n\n");
    hostile += QStringLiteral("<script src=\"") + remote + QStringLiteral("/c.js\">alert(1)</script>\n\n");
    hostile += QStringLiteral("<iframe src=\"") + remote + QStringLiteral("/d\"></iframe>\n\n");
    hostile += QStringLiteral("<link rel=\"stylesheet\" href=\"") + remote + QStringLiteral("/e.css\">\n\n");
    hostile += QString(10000, u'>') + QStringLiteral(" deep\n\n");
    hostile += QStringLiteral("- ").repeated(500) + QStringLiteral("nested\n\n");
    hostile += QStringLiteral("*").repeated(5000) + QStringLiteral("x") + QStringLiteral("*").repeated(5000) +
               QStringLiteral("\n\n");
    hostile += QString(5 * 1024 * 1024, u'a') + u'\n';

    test::PreviewFixture fixture;
    QVERIFY(fixture.show(hostile));
    fixture.view()->grab(); // lays out and paints what is visible
    QCoreApplication::processEvents();

    // A pending connection would mean the preview requested a remote resource while building or
    // painting.
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(fixture.preview->isComplete());
    // Remote images are never even queued for reading.
    QVERIFY(!fixture.preview->isLoadingImages());
    const QTextDocument *document = fixture.view()->document();
    // Caps checked: fewer than 1000 blocks, a left margin of at most 8 * 16, an indent of at most
    // 8, and no block longer than 100002; a block's length counts its trailing separator.
    QVERIFY(document->blockCount() < 1000);
    qsizetype longest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        longest = std::max<qsizetype>(longest, block.length());
        QVERIFY(block.blockFormat().leftMargin() <= 8 * 16);
        QVERIFY(block.blockFormat().indent() <= 8);
    }
    QVERIFY(longest <= 100'002);
    // The script tag survives as visible text.
    QVERIFY(document->toPlainText().contains(QStringLiteral("<script src=")));
}

void TestMarkdownPreview::longNoteFillsInAfterTheFirstPaint()
{
    QString content;
    // 400 task items, each followed by a paragraph, make a note long enough that show returns
    // before the build completes.
    for (int i = 0; i < 400; ++i)
        content += QStringLiteral("- [ ] task ") + QString::number(i) + QStringLiteral("\n\npara\n\n");
    test::PreviewFixture fixture;
    QVERIFY(fixture.show(content));
    QVERIFY(!fixture.preview->isComplete());
    QTRY_VERIFY(fixture.preview->isComplete());
    // Once the build completes, all 400 boxes are counted and the last one still maps to its own
    // source line; exactly one [x] appears after the tick.
    QCOMPARE(fixture.preview->targets().tasks, 400);
    QVERIFY(fixture.view()->document()->toPlainText().contains(QStringLiteral("task 399")));
    // The last box still rewrites its own line.
    QVERIFY(fixture.click(QStringLiteral("qb:task:399")));
    QVERIFY(fixture.note()->content().contains(QStringLiteral("- [x] task 399\n")));
    QCOMPARE(fixture.note()->content().count(QStringLiteral("[x]")), 1);
}

void TestMarkdownPreview::rerenderKeepsTheReaderDeepInALongNote()
{
    const QString content = paragraphs(400);
    test::PreviewFixture fixture;
    QScrollBar *scroll = shownInFull(fixture, content);
    QVERIFY(scroll);
    // Example: a maximum of 10000 scrolls to 9000, which must hold after the slice-by-slice
    // rebuild.
    const int deep = scroll->maximum() * 9 / 10;
    scroll->setValue(deep);
    QCOMPARE(scroll->value(), deep);

    // Another accent re-renders the whole note, slice by slice.
    fixture.preview->applyTheme(TesselTheme::forMode(true, fixture.stores.theme().accentColor() ^ 0x00ff00u));
    QVERIFY(!fixture.preview->isComplete());
    QTRY_VERIFY(fixture.preview->isComplete());
    QCOMPARE(scroll->value(), deep);
}

void TestMarkdownPreview::eachNoteOpensAtItsStart()
{
    const QString content = paragraphs(60);
    test::PreviewFixture fixture;
    QScrollBar *scroll = shownInFull(fixture, content);
    QVERIFY(scroll);
    // Scrolls to the bottom, then shows a second note, because show creates a new note each time;
    // the view must return to the top.
    QCOMPARE(scroll->value(), 0);
    scroll->setValue(scroll->maximum());
    QVERIFY(fixture.show(content + QStringLiteral("another note")));
    QTRY_VERIFY(fixture.preview->isComplete());
    QCOMPARE(scroll->value(), 0);

    // As the editor makes it: built hidden, shown for the first time once filled.
    auto *late = new MarkdownPreview(fixture.stores, &fixture.window);
    late->resize(fixture.window.size());
    late->applyTheme(TesselTheme::forMode(true, fixture.stores.theme().accentColor()));
    late->setNote(*fixture.note());
    QTRY_VERIFY(late->isComplete());
    late->show();
    QTRY_VERIFY(late->textView()->verticalScrollBar()->maximum() > 0);
    QCOMPARE(late->textView()->verticalScrollBar()->value(), 0);
    // The late preview also starts at 0 with no selection, even though it was filled while hidden.
    QVERIFY(!late->textView()->textCursor().hasSelection());
}

QTEST_MAIN(TestMarkdownPreview)
#include "test_markdown_preview.moc"
