#pragma once

#include "core/model/note.h"
#include "core/state/note_provider.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace qb {

// The notes of the current view (filteredNotes of the note store) as a list model. After
// each store notification it compares the new view with the last one it read: the same
// notes in the same order give dataChanged for the notes replaced since, one note moved,
// added or removed gives the matching move, insert or remove, and a new view, search or
// anything larger gives one reset. So an edit keeps the list's scroll position and
// selection. It holds the view as last read (shared records) and nothing else of its own.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        SelectedRole,
    };

    explicit NoteListModel(NoteProvider &store, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteListModel)

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The note id as noteMimeType; null outside one valid row or in the trash view.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The record shown in row (0 <= row < rowCount()).
    const Note &note(int row) const { return m_notes.at(row); }
    // The row of the note with this id; -1 when not listed.
    int rowOf(const QString &id) const;
    bool isTrashView() const { return m_trashView; }

    // Reads the store's view again and reports the difference. Called on every store change.
    void refresh();

private:
    void reset(QList<Note> notes);
    // Same ids in the same order: dataChanged for the replaced records.
    void replaceChanged(const NoteProvider::View &notes);
    void selectionChanged(const QString &previous);

    NoteProvider &m_store;
    QList<Note> m_notes;
    QString m_viewId;
    QString m_query;
    QString m_selectedId;
    bool m_trashView = false;
};

// The text screen readers read for a card: title, date, and its pinned and favourite marks.
QString noteAccessibleText(const Note &note);

} // namespace qb
