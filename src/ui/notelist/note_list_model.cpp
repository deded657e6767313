/*
 * Shows the store's filtered notes as a flat list model and turns each store change into the
 * smallest set of model signals it can find. refresh() first checks whether the folder or search
 * query changed; if so, it resets. Otherwise it skips the rows that match at the head and the
 * tail, then reads the differing middle as one insert, one remove, a one-step move, or else a
 * reset. After any change other than a reset, replaceChanged() reports records that were replaced
 * in place, and selectionChanged() updates SelectedRole on the rows that were selected before and
 * after.
 */
#include "ui/notelist/note_list_model.h"

#include "core/state/note_provider.h"
#include "ui/components/note_mime.h"
#include "ui/notelist/note_card_text.h"

#include <QMimeData>

#include <utility>

namespace qb {

namespace {

// Records share their body while unchanged; a replaced record has a new one.
bool sameRecord(const Note &a, const Note &b)
{
    return a.isSameRecord(b);
}

// The records of one note share the text of its id, so most rows are settled without
// comparing characters.
bool sameId(const QString &a, const QString &b)
{
    // The same data pointer and size mean the same characters, so the full comparison only runs
    // when the two strings hold separate buffers.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Rows of the same note: an unchanged record settles it without reading the id.
bool sameNote(const Note &a, const Note &b)
{
    return sameRecord(a, b) || sameId(a.id(), b.id());
}

} // namespace

QString noteAccessibleText(const Note &note)
{
    QStringList parts;
    parts << (note.title().isEmpty() ? QStringLiteral("Untitled Note") : note.title());
    parts << cardDate(note.updatedAt());
    if (note.isPinned())
        parts << QStringLiteral("pinned");
    if (note.isFavorite())
        parts << QStringLiteral("favourite");
    return parts.join(QStringLiteral(", "));
}

NoteListModel::NoteListModel(NoteProvider &store, QObject *parent)
    : QAbstractListModel(parent), m_store(store)
{
    // Keeps the view id and query so refresh() can tell a new view from an edit within the same
    // one; no selection is stored as an empty id.
    m_viewId = store.selectedFolderId();
    m_query = store.searchQuery();
    m_trashView = m_viewId == trashView;
    m_selectedId = store.selectedNoteId().value_or(QString());
    m_notes = store.filteredNotes();
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from other models, out-of-range rows and child indexes before m_notes is
    // read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Note &record = m_notes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return record.title().isEmpty() ? QStringLiteral("Untitled Note") : record.title();
    case Qt::AccessibleTextRole:
        return noteAccessibleText(record);
    case IdRole:
        return record.id();
    case SelectedRole:
        // Compares with the id held since the last refresh, not the store's live selection, so
        // this role only changes when selectionChanged() signals it.
        return record.id() == m_selectedId;
    default:
        return {};
    }
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_trashView)
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList NoteListModel::mimeTypes() const
{
    return {noteMimeType};
}

QMimeData *NoteListModel::mimeData(const QModelIndexList &indexes) const
{
    // Only a single-row drag carries data; for several rows or for trash rows there is no mime
    // data at all.
    if (m_trashView || indexes.size() != 1 || !checkIndex(indexes.first(), CheckIndexOption::IndexIsValid))
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(noteMimeType, m_notes.at(indexes.first().row()).id().toUtf8());
    return mime;
}

int NoteListModel::rowOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    // Asked after every change: the length and the first character settle almost every
    // other id without a string comparison.
    const QChar first = id.front();
    for (qsizetype row = 0; row < m_notes.size(); ++row) {
        const QString &other = m_notes.at(row).id();
        // Because id is not empty, an equal size also means other is not empty, so front() is safe
        // to call.
        if (other.size() == id.size() && other.front() == first && sameId(other, id))
            return int(row);
    }
    return -1;
}

void NoteListModel::refresh()
{
    // previousSelection gets the old id and m_selectedId the new one; the old row is needed later
    // to clear its highlight.
    const QString previousSelection =
        std::exchange(m_selectedId, m_store.selectedNoteId().value_or(QString()));
    // Read in place: only the rows that differ are copied.
    const NoteProvider::View next = m_store.filteredView();
    // A new folder or a new search query changes the list as a whole, so one reset stands in for
    // any row signals, including selection.
    if (m_store.selectedFolderId() != m_viewId || m_store.searchQuery() != m_query) {
        m_viewId = m_store.selectedFolderId();
        m_query = m_store.searchQuery();
        m_trashView = m_viewId == trashView;
        reset(m_store.filteredNotes());
        return;
    }

    const qsizetype oldCount = m_notes.size();
    const qsizetype newCount = next.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameNote(m_notes.at(head), next.at(head)))
        ++head;
    // The same notes in the same order: only replaced records and the selection can differ.
    if (head == oldCount && head == newCount) {
        replaceChanged(next);
        selectionChanged(previousSelection);
        return;
    }
    qsizetype tail = 0;
    // The tail is bounded by what is left after the head, so the two never overlap. Example: old A
    // B C D, new A C D gives head 1 and tail 2, so oldEnd 2 and newEnd 1, which is one removal at
    // row 1.
    while (tail < oldCount - head && tail < newCount - head &&
           sameNote(m_notes.at(oldCount - 1 - tail), next.at(newCount - 1 - tail)))
        ++tail;

    // The differing stretch: old [head, oldEnd), new [head, newEnd).
    const qsizetype oldEnd = oldCount - tail;
    const qsizetype newEnd = newCount - tail;
    const auto sameIds = [this, &next](qsizetype oldFrom, qsizetype newFrom, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            if (!sameNote(m_notes.at(oldFrom + i), next.at(newFrom + i)))
                return false;
        }
        return true;
    };

    if (oldEnd == head && newEnd == head + 1) { // one note added
        beginInsertRows({}, int(head), int(head));
        m_notes.insert(head, next.at(head));
        endInsertRows();
    } else if (newEnd == head && oldEnd == head + 1) { // one note removed
        beginRemoveRows({}, int(head), int(head));
        m_notes.remove(head);
        endRemoveRows();
    } else if (oldEnd - head == newEnd - head && oldEnd - head >= 2) {
        const qsizetype span = oldEnd - head;
        if (sameNote(m_notes.at(head), next.at(newEnd - 1)) && sameIds(head + 1, head, span - 1)) {
            // The first note of the stretch moved down to its end.
            beginMoveRows({}, int(head), int(head), {}, int(oldEnd));
            m_notes.move(head, oldEnd - 1);
            endMoveRows();
        } else if (sameNote(m_notes.at(oldEnd - 1), next.at(head)) && sameIds(head, head + 1, span - 1)) {
            // The last note of the stretch moved up to its start.
            beginMoveRows({}, int(oldEnd - 1), int(oldEnd - 1), {}, int(head));
            m_notes.move(oldEnd - 1, head);
            endMoveRows();
        } else {
            reset(m_store.filteredNotes());
            return;
        }
    } else {
        reset(m_store.filteredNotes());
        return;
    }
    // The rows now hold the same ids as next, but a moved or shifted note may carry a newer
    // record, so records are still compared.
    replaceChanged(next);
    selectionChanged(previousSelection);
}

void NoteListModel::reset(QList<Note> notes)
{
    beginResetModel();
    m_notes = std::move(notes);
    endResetModel();
}

void NoteListModel::replaceChanged(const NoteProvider::View &notes)
{
    Q_ASSERT(notes.size() == m_notes.size());
    qsizetype first = -1;
    // The loop runs one step past the end so that a run of changes reaching the last row is closed
    // too. Example: with rows 1 and 2 changed out of 4, there is one dataChanged(1, 2).
    for (qsizetype row = 0; row <= notes.size(); ++row) {
        const bool changed = row < notes.size() && !sameRecord(m_notes.at(row), notes.at(row));
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            for (qsizetype i = first; i < row; ++i)
                m_notes[i] = notes.at(i);
            // No roles are given, so views refresh every role of these rows.
            Q_EMIT dataChanged(index(int(first)), index(int(row - 1)));
            first = -1;
        }
    }
}

void NoteListModel::selectionChanged(const QString &previous)
{
    if (previous == m_selectedId)
        return;
    // Both the old and the new selected rows repaint; ids that are empty or no longer listed give
    // -1 and are skipped.
    for (const QString &id : {previous, m_selectedId}) {
        const int row = rowOf(id);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace qb
