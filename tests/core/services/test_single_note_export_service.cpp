/*
 * Tests SingleNoteExportService: the text it makes for md, txt and html exports, and the
 * exportSingleNote flow that asks a save dialog for a path and then writes the file. The
 * StorageFixture's dialogs record each request and answer with nextAnswer; with no answer set, the
 * export ends as cancelled. Written files are compared byte for byte with files in the fixture
 * folder. The HTML rules are checked through pageBody, which cuts the note's div out of a
 * generated page.
 */
#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/services/single_note_export_service.h"

#include <QDir>
#include <QTest>

using namespace qb;
using namespace Qt::StringLiterals;

namespace {

// Joins name onto the fixture folder that QB_FIXTURE_DIR sets at build time.
QString fixture(const QString &name)
{
    return QStringLiteral(QB_FIXTURE_DIR "/") + name;
}

// The BODY line of the HTML page for content.
QString pageBody(const QString &content)
{
    // The page must have exactly 19 lines, with the content on line index 16, so every line feed
    // in the content must become <br>, or the count changes.
    const QStringList lines = SingleNoteExportService::fileText(content, u"html"_s, u"t"_s).split(u'\n');
    // Returns a description instead of failing, so QCOMPARE prints what went wrong in the page.
    if (lines.size() != 19)
        return QStringLiteral("<page has %1 lines>").arg(lines.size());
    QString line = lines.at(16);
    if (!line.startsWith(u"  <div>") || !line.endsWith(u"</div>"))
        return QStringLiteral("<no div line>");
    // Cuts 7 characters for "  <div>" and 6 for "</div>", 13 in all. For example, "  <div>a</div>"
    // gives "a".
    return line.sliced(7, line.size() - 13);
}

} // namespace

class TestSingleNoteExportService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheExpectedFile_data();
    void writesTheExpectedFile();
    void htmlBody_data();
    void htmlBody();
    void replacesAnExistingFile();
    void cancelledDialogWritesNothing();
    void failedWriteGivesAReason_data();
    void failedWriteGivesAReason();
};

void TestSingleNoteExportService::writesTheExpectedFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<QString>("expectedFile");

    // The proposed name is the trimmed title with colon, slash and question mark turned into
    // underscores, plus the extension.
    QTest::newRow("markdown of a title with file-name characters")
        << u"md"_s << u"  Plan: Q1/Q2?  "_s << u"First line\n- [ ] task é 😀"_s << u"Plan_ Q1_Q2_.md"_s
        << u"Export Note as MD"_s << u"plan.md"_s;
    // A title that is only white space gives Untitled_Note.
    QTest::newRow("plain text of an empty title underlines Untitled_Note")
        << u"txt"_s << u"   "_s << u"**bold** stays\n"_s << u"Untitled_Note.txt"_s << u"Export Note as TXT"_s
        << u"untitled.txt"_s;
    // Double quotes and angle brackets also become underscores in the name, while the ampersand
    // and apostrophe stay.
    QTest::newRow("html page of nineteen lines with escaped title and code")
        << u"html"_s << u"Plan & \"Q1\" <draft> it's"_s << u"x\n```js\nlet a = `b`;\n```\ny"_s
        << u"Plan & _Q1_ _draft_ it's.html"_s << u"Export Note as HTML"_s << u"page.html"_s;
}

void TestSingleNoteExportService::writesTheExpectedFile()
{
    QFETCH(QString, format);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, proposedName);
    QFETCH(QString, dialogTitle);
    QFETCH(QString, expectedFile);

    test::StorageFixture storage;
    const QString path = storage.dir.filePath(u"out."_s + format);
    // The dialog answers with this path, so the export goes on without any user action.
    storage.dialogs.nextAnswer = path;
    const NoteExportResult result =
        test::await(SingleNoteExportService::exportSingleNote(*storage.context, content, format, title));

    QCOMPARE(result.outcome, NoteExportResult::Outcome::written);
    QCOMPARE(result.path, path);
    QCOMPARE(storage.dialogs.requests.size(), 1);
    QCOMPARE(storage.dialogs.requests.at(0).kind, u"save"_s);
    QCOMPARE(storage.dialogs.requests.at(0).title, dialogTitle);
    QCOMPARE(storage.dialogs.requests.at(0).proposedName, proposedName);
    // The dialog is given the format without a dot as its extension.
    QCOMPARE(storage.dialogs.requests.at(0).extension, format);
    QCOMPARE(test::readFile(path), test::readFile(fixture(expectedFile)));
    // Stops two missing or empty files from passing the comparison above as equal.
    QVERIFY(!test::readFile(path).isEmpty());
}

void TestSingleNoteExportService::htmlBody_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("body");

    // Only <, >, & and " are escaped, and the apostrophe is left as written.
    QTest::newRow("special characters are escaped, the apostrophe stays")
        << u"a < b & c \"q\" it's >"_s << u"a &lt; b &amp; c &quot;q&quot; it's &gt;"_s;
    // Without a closing fence, the backticks are left to single-backtick pairing, which here pairs
    // the third one with the one before a.
    QTest::newRow("an unclosed fence is left to the inline rule")
        << u"```js\nlet `a`"_s << u"``<code>js<br>let </code>a`"_s;
    QTest::newRow("a fence without a line feed after the language is no block")
        << u"```js x```"_s << u"``<code>js x</code>``"_s;
    // A closing fence may end partway through a line, and the text after it goes on outside the
    // block.
    QTest::newRow("a fence closes in the middle of a line")
        << u"```\ncode```after"_s << u"<pre><code>code</code></pre>after"_s;
    QTest::newRow("two blocks do not overlap")
        << u"```\na\n```\n```py\nb\n```"_s
        << u"<pre><code>a<br></code></pre><br><pre><code>b<br></code></pre>"_s;
    QTest::newRow("headings, lists, links and task boxes stay as text")
        << u"# H\n- item\n- [x] done\n[l](http://x)\n![i](file:///a.png)"_s
        << u"# H<br>- item<br>- [x] done<br>[l](http://x)<br>![i](file:///a.png)"_s;
    // Only the line feed becomes <br>; the carriage return is copied unchanged.
    QTest::newRow("inline code spans lines and carriage returns stay")
        << u"`a\r\nb` c\r\n"_s << u"<code>a\r<br>b</code> c\r<br>"_s;
    // The first backtick stays as written, while the second pairs with the closing one.
    QTest::newRow("a double backtick opens nothing") << u"``x`"_s << u"`<code>x</code>"_s;
    QTest::newRow("a backtick before a block's fence pairs with nothing inside it")
        << u"a````\nx```"_s << u"a`<pre><code>x</code></pre>"_s;
    // An inline span that opens before a block stays open across it and closes after it.
    QTest::newRow("inline code spans a block")
        << u"`x\n```\ny```z`"_s << u"<code>x<br><pre><code>y</code></pre>z</code>"_s;
    QTest::newRow("inline code of quotes only, the longest output per character")
        << u"`\"``\"``\"`"_s << u"<code>&quot;</code><code>&quot;</code><code>&quot;</code>"_s;
    // A lone surrogate cannot be encoded, so it is written as a question mark, while complete
    // characters of every width pass through.
    QTest::newRow("characters of every width, a lone surrogate as a question mark")
        << u"é 日本 😀 < "_s + QChar(0xD800) + u"a"_s << u"é 日本 😀 &lt; ?a"_s;
}

void TestSingleNoteExportService::htmlBody()
{
    QFETCH(QString, content);
    QFETCH(QString, body);
    QCOMPARE(pageBody(content), body);
}

void TestSingleNoteExportService::replacesAnExistingFile()
{
    test::StorageFixture storage;
    const QString path = storage.dir.filePath(u"note.md"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 4096 bytes, far more than the new content, so any bytes left over from a file that was not
    // replaced would show.
    old.write(QByteArray(4096, 'x'));
    old.close();
    storage.dialogs.nextAnswer = path;
    const NoteExportResult result =
        test::await(SingleNoteExportService::exportSingleNote(*storage.context, u"new"_s, u"md"_s, u"T"_s));
    QCOMPARE(result.outcome, NoteExportResult::Outcome::written);
    QCOMPARE(test::readFile(path), "# T\n\nnew"_ba);
    // Only the note remains, so no temporary file is left beside it.
    QCOMPARE(QDir(storage.dir.path()).entryList(QDir::Files), QStringList{u"note.md"_s});
}

void TestSingleNoteExportService::cancelledDialogWritesNothing()
{
    test::StorageFixture storage;
    // No nextAnswer is set, so the dialog is cancelled and nothing may be written.
    const NoteExportResult result =
        test::await(SingleNoteExportService::exportSingleNote(*storage.context, u"c"_s, u"txt"_s, u"T"_s));
    QCOMPARE(result.outcome, NoteExportResult::Outcome::cancelled);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(QDir(storage.dir.path()).entryList(QDir::Files), QStringList());
}

void TestSingleNoteExportService::failedWriteGivesAReason_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a missing folder") << u"missing/note.md"_s << u"the folder does not exist"_s;
    // The chosen path is the fixture's existing app data folder, so the write must fail and must
    // not touch it.
    QTest::newRow("a folder of the chosen name") << u"appdata"_s << u"a folder has that name"_s;
}

void TestSingleNoteExportService::failedWriteGivesAReason()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    test::StorageFixture storage;
    const QString path = storage.dir.filePath(relativePath);
    storage.dialogs.nextAnswer = path;
    const NoteExportResult result =
        test::await(SingleNoteExportService::exportSingleNote(*storage.context, u"c"_s, u"md"_s, u"T"_s));
    QCOMPARE(result.outcome, NoteExportResult::Outcome::failed);
    QCOMPARE(result.path, path);
    QCOMPARE(result.error, reason);
    // The failed export must leave the app data folder in place as a folder.
    QVERIFY(QFileInfo(storage.roots.appDataDir).isDir());
}

QTEST_GUILESS_MAIN(TestSingleNoteExportService)
#include "test_single_note_export_service.moc"
