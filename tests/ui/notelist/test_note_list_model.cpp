/*
 * Tests the list model that mirrors the notes provider's current view: which rows it lists, what
 * their roles return, and which model signals each kind of store change produces. Each test gets a
 * fresh fixture of three notes. The store is loaded before the model is built over it, and
 * QAbstractItemModelTester checks the model's consistency throughout. The provider's changed
 * signal is wired to the model's refresh. A Reports object is made after any setup steps, so its
 * spies count only the change being tested.
 */
#include "notelist_fixture.h"

#include "qb_test/await.h"

#include "ui/components/note_mime.h"
#include "ui/notelist/note_list_model.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace qb;
using namespace Qt::StringLiterals;
using test::NoteRow;

namespace {

// Three notes in one folder, newest first: n1, n2, n3.
AppData threeNotes()
{
    // Under the default newest-first order the rows are n1, n2, n3. n3's empty title is what the
    // display and accessible-text checks use.
    return test::makeDocument({
        {.id = "n1", .title = "One", .updatedAt = "2024-03-07T10:00:00.000"},
        {.id = "n2", .title = "Two", .updatedAt = "2024-03-06T10:00:00.000", .pinned = false},
        {.id = "n3", .title = "", .updatedAt = "2024-03-05T10:00:00.000", .favorite = true},
    });
}

// Reads IdRole row by row, so the list follows the model's order; a model with no rows gives an
// empty list.
QStringList ids(const NoteListModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row).data(NoteListModel::IdRole).toString();
    return result;
}

// What a model told its views about one store change.
struct Reports
{
    // Each spy starts counting when the Reports object is constructed, so signals sent before that
    // are never seen.
    explicit Reports(NoteListModel &model)
        : resets(&model, &QAbstractItemModel::modelReset), changes(&model, &QAbstractItemModel::dataChanged),
          moves(&model, &QAbstractItemModel::rowsMoved), inserts(&model, &QAbstractItemModel::rowsInserted),
          removes(&model, &QAbstractItemModel::rowsRemoved)
    {
    }
    QSignalSpy resets;
    QSignalSpy changes;
    QSignalSpy moves;
    QSignalSpy inserts;
    QSignalSpy removes;
};

} // namespace

class TestNoteListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsTheStoreView();
    void editOfOneNoteChangesOnlyItsRow();
    void editThatReordersMovesOneRow();
    void createAndDeleteInsertAndRemoveOneRow();
    void searchAndViewChangesReset();
    void selectionRepaintsBothRows();
    void dragDataCarriesTheNoteIdOutsideTheTrash();

private:
    std::unique_ptr<test::StoresFixture> m_fixture;
    std::unique_ptr<NoteListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestNoteListModel::init()
{
    m_fixture = std::make_unique<test::StoresFixture>(threeNotes());
    QVERIFY(m_fixture->load());
    m_model = std::make_unique<NoteListModel>(m_fixture->notes());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Store changes reach the model in these tests only through this connection to refresh.
    connect(&m_fixture->notes(), &NoteProvider::changed, m_model.get(), &NoteListModel::refresh);
}

void TestNoteListModel::cleanup()
{
    // Torn down in reverse order of creation: the tester watches the model, and the model was
    // built over the fixture's provider.
    m_tester.reset();
    m_model.reset();
    m_fixture.reset();
}

void TestNoteListModel::followsTheStoreView()
{
    QCOMPARE(ids(*m_model), (QStringList{u"n1"_s, u"n2"_s, u"n3"_s}));
    QCOMPARE(m_model->index(2).data(Qt::DisplayRole).toString(), QStringLiteral("Untitled Note"));
    QCOMPARE(m_model->index(2).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Untitled Note, Mar 5, favourite"));
    // By title ascending the empty title of n3 sorts before "One" and "Two", giving n3, n1, n2.
    m_fixture->notes().setSortOrder(NoteSortOrder::titleAsc);
    QCOMPARE(ids(*m_model), (QStringList{u"n3"_s, u"n1"_s, u"n2"_s}));
}

void TestNoteListModel::editOfOneNoteChangesOnlyItsRow()
{
    // With title order the rows are n3, n1, n2, so n1 sits at row 1. A content edit leaves its
    // title, and so its place, unchanged.
    m_fixture->notes().setSortOrder(NoteSortOrder::titleAsc);
    Reports reports(*m_model);
    m_fixture->notes().updateNoteContent(QStringLiteral("n1"), QStringLiteral("new body"));
    QCOMPARE(reports.resets.count(), 0);
    QCOMPARE(reports.changes.count(), 1);
    const QModelIndex changed = reports.changes.first().at(0).toModelIndex();
    QCOMPARE(changed.row(), 1);
    QCOMPARE(m_model->note(1).content(), QStringLiteral("new body"));
}

void TestNoteListModel::editThatReordersMovesOneRow()
{
    Reports reports(*m_model);
    // Editing n3 makes it the newest, so under newest-first it goes from row 2 to row 0. This is
    // expected as one move, with no reset.
    m_fixture->notes().updateNoteContent(QStringLiteral("n3"), QStringLiteral("now the newest"));
    QCOMPARE(reports.resets.count(), 0);
    QCOMPARE(reports.moves.count(), 1);
    QCOMPARE(ids(*m_model), (QStringList{u"n3"_s, u"n1"_s, u"n2"_s}));
    QCOMPARE(m_model->note(0).content(), QStringLiteral("now the newest"));
}

void TestNoteListModel::createAndDeleteInsertAndRemoveOneRow()
{
    Reports reports(*m_model);
    // The new note is the newest, so it is expected at row 0. The list then has four rows.
    const Note created = test::await(m_fixture->notes().createNote());
    QCOMPARE(reports.inserts.count(), 1);
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->rowOf(created.id()), 0);
    test::await(m_fixture->notes().softDeleteNote(QStringLiteral("n2")));
    // The removal is polled rather than checked at once.
    QTRY_COMPARE(reports.removes.count(), 1);
    QCOMPARE(m_model->rowOf(QStringLiteral("n2")), -1);
    QCOMPARE(reports.resets.count(), 0);
}

void TestNoteListModel::searchAndViewChangesReset()
{
    Reports reports(*m_model);
    // "tw" matches only the title "Two", so n2 is left. Both a new query and a folder switch are
    // expected to reset the model.
    m_fixture->notes().setSearchQuery(QStringLiteral("tw"));
    QCOMPARE(reports.resets.count(), 1);
    QCOMPARE(ids(*m_model), QStringList{u"n2"_s});
    // No note is deleted in this fixture, so the trash view lists nothing.
    m_fixture->notes().selectFolder(trashView);
    QCOMPARE(reports.resets.count(), 2);
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->isTrashView());
}

void TestNoteListModel::selectionRepaintsBothRows()
{
    // Selecting n1 happens before the spies exist, so only the switch to n3 is counted: one change
    // for the old row 0 and one for the new row 2.
    m_fixture->notes().selectNote(QStringLiteral("n1"));
    Reports reports(*m_model);
    m_fixture->notes().selectNote(QStringLiteral("n3"));
    QCOMPARE(reports.changes.count(), 2);
    QVERIFY(!m_model->index(0).data(NoteListModel::SelectedRole).toBool());
    QVERIFY(m_model->index(2).data(NoteListModel::SelectedRole).toBool());
}

void TestNoteListModel::dragDataCarriesTheNoteIdOutsideTheTrash()
{
    // The caller owns the returned mime data, hence the unique_ptr. Row 1 is n2, so the note MIME
    // type carries its id as bytes.
    std::unique_ptr<QMimeData> mime(m_model->mimeData({m_model->index(1)}));
    QVERIFY(mime);
    QCOMPARE(mime->data(noteMimeType), QByteArray("n2"));
    QVERIFY(m_model->flags(m_model->index(1)).testFlag(Qt::ItemIsDragEnabled));
    test::await(m_fixture->notes().softDeleteNote(QStringLiteral("n2")));
    // After n2 is soft-deleted, it is the one row in the trash view. There it is not drag-enabled,
    // and mimeData gives null.
    m_fixture->notes().selectFolder(trashView);
    QCOMPARE(m_model->rowCount(), 1);
    QVERIFY(!m_model->flags(m_model->index(0)).testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!m_model->mimeData({m_model->index(0)}));
}

QTEST_GUILESS_MAIN(TestNoteListModel)
#include "test_note_list_model.moc"
