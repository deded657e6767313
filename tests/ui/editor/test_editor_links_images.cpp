// The editor's link and image toolbar buttons, end to end: the real dialogs, the media
// folder and the note store.
#include "editor_fixture.h"

#include "core/services/link_service.h"
#include "ui/dialogs/link_insert_dialog.h"
#include "ui/editor/markdown_preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>

using namespace qb;

namespace {

// Fixed ids let each test select the note by id once the fixture has loaded the collection.
const QString folderId = QStringLiteral("6f1d1c0e-1111-4a4a-8b8b-000000000001");
const QString noteId = QStringLiteral("6f1d1c0e-2222-4a4a-8b8b-00000000000a");

// Builds a store with one folder and one note holding the given content, so every test starts from
// known text and can compare the exact rewrite.
AppData collection(const QString &content)
{
    AppData data;
    data.folders = {test::makeFolder(folderId, QStringLiteral("Work"), 0)};
    data.notes = {test::makeNote(noteId, folderId, QStringLiteral("A"), content, 0)};
    return data;
}

// Clicks a widget's centre after checking that it exists and is visible. The QVERIFY2 checks
// return only from this helper, so a failure is recorded but the calling test keeps running.
void click(QWidget *widget)
{
    QVERIFY2(widget, "widget not found");
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName() + QStringLiteral(" is not visible")));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestEditorLinksImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageButtonStoresACopyAndReferencesIt();
    void cancelledImagePickerChangesNothing();
    void linkButtonReplacesTheSelection_data();
    void linkButtonReplacesTheSelection();
};

// Saves a 40x20 blue PNG whose name contains a space and scripts the file dialog to return it. The
// image button must then copy it into the media folder under an img_ name and append a Markdown
// image line with that copy's file URI.
void TestEditorLinksImages::imageButtonStoresACopyAndReferencesIt()
{
    test::EditorFixture editor(collection(QStringLiteral("ab")));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteId);
    QTRY_VERIFY(editor.bodyField());
    const QString source = editor.storage.dir.filePath(QStringLiteral("shot one.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(source));
    // The scripted answer is set before the click; the fake dialog records each request, so the
    // checks below confirm that exactly one picker opened, with this title.
    editor.storage.dialogs.nextAnswer = source;

    click(editor.find<QAbstractButton>(QStringLiteral("imageButton")));
    // QTRY polls until the image line reaches the store instead of assuming the click writes it at
    // once.
    QTRY_VERIFY(editor.note(noteId)->content().contains(QStringLiteral("![Screenshot](")));
    QCOMPARE(editor.storage.dialogs.requests.size(), 1);
    QCOMPARE(editor.storage.dialogs.requests.first().title, QStringLiteral("Select Screenshot or Image"));

    const QDir media(QDir(editor.storage.portableDir()).filePath(QStringLiteral("media")));
    const QStringList stored = media.entryList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored.first().startsWith(QStringLiteral("img_")) &&
            stored.first().endsWith(QStringLiteral(".png")));
    const QString copy = media.filePath(stored.first());
    // Byte-for-byte equality shows that the media file is an exact copy of the source.
    QCOMPARE(test::readFile(copy), test::readFile(source));
    // Example: "ab" becomes "ab\n![Screenshot](uri)\n", so the image sits on its own line and ends
    // with a line feed.
    QCOMPARE(editor.note(noteId)->content(),
             QStringLiteral("ab\n![Screenshot](") + fileUriFromPath(copy) + QStringLiteral(")\n"));
    QCOMPARE(editor.bodyField()->toPlainText(), editor.note(noteId)->content());
}

// No answer is scripted, so the single picker request returns no file. The note must stay "ab",
// and the media folder may be absent or empty; either state is accepted.
void TestEditorLinksImages::cancelledImagePickerChangesNothing()
{
    test::EditorFixture editor(collection(QStringLiteral("ab")));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteId);
    QTRY_VERIFY(editor.bodyField());
    click(editor.find<QAbstractButton>(QStringLiteral("imageButton")));
    QCOMPARE(editor.storage.dialogs.requests.size(), 1);
    QCOMPARE(editor.note(noteId)->content(), QStringLiteral("ab"));
    QVERIFY(!QFileInfo::exists(QDir(editor.storage.portableDir()).filePath(QStringLiteral("media"))) ||
            QDir(QDir(editor.storage.portableDir()).filePath(QStringLiteral("media"))).isEmpty());
}

// Both rows put the caret at 5, just after "read "; the first row also selects "docs" (positions 5
// to 9).
void TestEditorLinksImages::linkButtonReplacesTheSelection_data()
{
    QTest::addColumn<bool>("selectDocs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("selected text becomes the link's display text")
        << true << QStringLiteral("read [docs](https://x.test/a?b=1&c=2) now");
    // With no selection the address doubles as the display text, and "docs" follows the link
    // directly.
    QTest::newRow("without a selection the link goes to the caret")
        << false << QStringLiteral("read [https://x.test/a?b=1&c=2](https://x.test/a?b=1&c=2)docs now");
}

void TestEditorLinksImages::linkButtonReplacesTheSelection()
{
    QFETCH(bool, selectDocs);
    QFETCH(QString, expected);
    test::EditorFixture editor(collection(QStringLiteral("read docs now")));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteId);
    QTRY_VERIFY(editor.bodyField());
    QPlainTextEdit *body = editor.bodyField();
    body->setFocus();
    // Focus is awaited so that the cursor set next belongs to a focused field, as it would for a
    // user.
    QTRY_VERIFY(body->hasFocus());
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(5);
    if (selectDocs)
        cursor.setPosition(9, QTextCursor::KeepAnchor);
    body->setTextCursor(cursor);

    click(editor.find<QAbstractButton>(QStringLiteral("linkButton")));
    LinkInsertDialog *dialog = nullptr;
    // Polls until the dialog exists as a child of the host and is shown, since it may appear after
    // the click returns.
    QTRY_VERIFY((dialog = editor.host.findChild<LinkInsertDialog *>()) && dialog->isVisible());
    QCOMPARE(dialog->displayField()->text(), selectDocs ? QStringLiteral("docs") : QString());
    // The address carries ? and &, to check that they reach both the Markdown and the preview
    // target unchanged.
    QTest::keyClicks(dialog->targetField(), QStringLiteral("https://x.test/a?b=1&c=2"));
    click(dialog->findChild<QPushButton *>(QStringLiteral("linkInsert")));
    QTRY_COMPARE(editor.note(noteId)->content(), expected);
    QCOMPARE(body->toPlainText(), expected);
    // The typing goes on behind the link.
    QTRY_COMPARE(QApplication::focusWidget(), body);
    QTest::keyClicks(nullptr, QStringLiteral("!"));
    QCOMPARE(body->toPlainText(), QString(expected).insert(expected.indexOf(u')') + 1, u'!'));

    // The link in the preview opens the whole address.
    editor.body()->setViewMode(ViewMode::preview);
    auto *preview = editor.find<MarkdownPreview>(QStringLiteral("markdownPreview"));
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    QCOMPARE(preview->targets().links, QStringList{QStringLiteral("https://x.test/a?b=1&c=2")});
}

QTEST_MAIN(TestEditorLinksImages)
#include "test_editor_links_images.moc"
