#pragma once

#include "core/model/app_data.h"
#include "core/state/collection_transfer.h"
#include "core/model/folder.h"
#include "core/model/note.h"
#include "core/state/folder_states.h"
#include "core/state/write_pipeline.h"
#include "core/storage/storage_service.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qb {

class StorageContext;

enum class NoteSortOrder
{
    manual,
    updatedAtDesc,
    updatedAtAsc,
    titleAsc,
    titleDesc,
    createdAtDesc,
};

enum class AutoSaveStatus
{
    idle,   // nothing edited since start
    saving, // an edit waits for, or is in, its save
    saved,  // the last save was written
    failed, // the last write failed; the change is kept in memory and retried
};

// The note store's lifecycle: change operations called while loading wait for the load.
enum class NoteStoreState
{
    loading,        // the data file is being read; the lists are empty
    ready,          // the collection is in place
    readyWithError, // in place, but the data file could not be read (see loadError())
};

// Why the data file could not be used at start (state() readyWithError).
struct LoadProblem
{
    QString reason;          // why the data file could not be read
    QString keptCopy;        // file name of the ".corrupted_" copy; empty when none was made
    bool restoredFromBackup; // the collection came from ".bak"
    bool dataFileReadOnly;   // the data file is not written in this run
};

inline const QString defaultFolderId = QStringLiteral("default");

// The one store of notes and folders, and of what the interface looks at: the view, the
// selection, the search, the sort order, the save status and the unlocked folders.
// Interface thread only. Emits changed() once each operation is complete; operations that
// write at once emit it after their write.
class NoteProvider : public QObject
{
    Q_OBJECT

public:
    // Starts loading at once (without waiting); ready() fires when start-up has completed.
    explicit NoteProvider(StorageContext &context, QObject *parent = nullptr);
    ~NoteProvider() override;
    Q_DISABLE_COPY_MOVE(NoteProvider)

    // Views, computed on each access.
    QList<Note> notes() const;
    QList<Note> trashNotes() const;
    QList<Folder> folders() const;
    QList<Note> filteredNotes() const;
    // The same view read in place, without copying it.
    class View
    {
    public:
        View(const QList<Note> &notes, const std::vector<qsizetype> &indices)
            : m_notes(notes), m_indices(indices)
        {}
        qsizetype size() const { return qsizetype(m_indices.size()); }
        // The note in row (0 <= row < size()).
        const Note &at(qsizetype row) const { return m_notes.at(m_indices[std::size_t(row)]); }

    private:
        const QList<Note> &m_notes;
        const std::vector<qsizetype> &m_indices;
    };
    // Valid until the next change of the store.
    View filteredView() const { return View(m_notes, _filteredIndices()); }
    std::optional<Note> selectedNote() const;
    std::optional<Folder> selectedFolder() const;
    bool isFolderLocked(const QString &folderId) const;
    bool isInTrash(const Note &note) const;

    // The full lists, trash included, in list order.
    const QList<Note> &allNotes() const { return m_notes; }
    const QList<Folder> &allFolders() const { return m_folders; }

    const QString &selectedFolderId() const { return m_selectedFolderId; }
    const std::optional<QString> &selectedNoteId() const { return m_selectedNoteId; }
    const QString &searchQuery() const { return m_searchQuery; }
    NoteSortOrder sortOrder() const { return m_sortOrder; }
    AutoSaveStatus autoSaveStatus() const { return m_autoSaveStatus; }
    NoteStoreState state() const { return m_state; }
    // True once the load has been applied (ready or readyWithError).
    bool isLoaded() const { return m_state != NoteStoreState::loading; }
    // Set with readyWithError: what went wrong with the data file and what was done.
    const std::optional<LoadProblem> &loadProblem() const { return m_loadProblem; }
    // Why the last write failed; empty unless autoSaveStatus() is failed.
    QString lastSaveError() const { return m_lastSaveError; }
    // Moves on with every change that can alter which notes are live, in the trash, favourite,
    // in which folder or behind a lock: every change but a title or content edit. Views that
    // only count notes keep their counts while it stays.
    quint64 membershipRevision() const { return m_membershipRevision; }

    // Selection, search and sort: never saved.
    void selectFolder(const QString &id);
    void selectNote(const QString &id);
    void setSortOrder(NoteSortOrder order);
    void setSearchQuery(const QString &text);

    // Change operations. The lists change at once; the futures complete after the write.
    // Called while the store is loading (or while an earlier operation waits for a password
    // digest), an operation is queued and applied after it, in call order.
    QFuture<Note> createNote();
    QFuture<void> updateNoteTitle(const QString &id, const QString &title);
    QFuture<void> updateNoteContent(const QString &id, const QString &content);
    QFuture<void> updateNoteFolder(const QString &id, const QString &folderId);
    QFuture<void> toggleNoteFavorite(const QString &id);
    QFuture<void> toggleNotePin(const QString &id);
    QFuture<void> reorderNotes(int oldIndex, int newIndex);
    QFuture<void> reorderFolders(int oldIndex, int newIndex);
    QFuture<std::optional<Note>> duplicateNote(const QString &id);
    QFuture<void> softDeleteNote(const QString &id);
    QFuture<void> deleteNote(const QString &id);
    QFuture<void> restoreNote(const QString &id);
    QFuture<void> permanentlyDeleteNote(const QString &id);
    QFuture<void> emptyTrash();
    // The password digest is made on a worker thread; operations called meanwhile wait for
    // it. False, with nothing changed, when the digest could not be made (or, for
    // updateFolderDetails, no folder has the id).
    QFuture<bool> createFolder(const QString &name, quint32 colorValue, const QString &iconName,
                               bool isProtected, const QString &password);
    QFuture<bool> updateFolderDetails(const QString &id, const QString &name, const QString &iconName,
                                      quint32 colorValue, bool isProtected,
                                      const std::optional<QString> &password);
    QFuture<void> softDeleteFolder(const QString &id);
    QFuture<void> deleteFolder(const QString &id);
    void lockFolder(const QString &id);
    // True when the folder is open afterwards; a wrong password changes nothing. The
    // password is checked on a worker thread; the future completes on the interface thread.
    QFuture<bool> unlockFolder(const QString &id, const QString &enteredPassword);

    // Whole-collection transfer through the file dialogs.
    QFuture<std::optional<QString>> exportData();
    // True when a collection was imported (no question is asked).
    QFuture<bool> importData();
    // The same export, telling a cancelled dialog from a failed write and its reason.
    QFuture<ExportResult> exportDataReporting();
    // Asks for a file and reads it; then confirm answers whether to replace the collection
    // (false changes nothing). Before the collection is replaced, it is written to the
    // "backups" folder; when that fails nothing changes.
    QFuture<ImportResult> importData(std::function<QFuture<bool>(const ImportQuestion &)> confirm);

    // Writes the whole collection into the backups folder in the export format, for a
    // session that ends while the data file cannot be written. The path, or empty.
    QFuture<std::optional<QString>> keepUnsavedCopy();

    // Writes a pending debounced save (or a failed write again) at once; completes when
    // every write requested so far has finished: true when they are on the disk. Called
    // when the window closes or the session ends.
    QFuture<bool> flush();

Q_SIGNALS:
    void changed();
    // Start-up has completed (loaded, or the default collection saved); state() is no
    // longer loading.
    void ready();

private:
    // Runs operation now, or queues it while the store is loading or an earlier operation
    // waits for a digest; queued operations run in call order.
    template <typename T>
    QFuture<T> _whenIdle(std::function<QFuture<T>()> operation, bool keepsMembership = false);
    bool _isBusy() const { return m_state == NoteStoreState::loading || m_digestsPending > 0; }
    void _runQueued();
    QFuture<ImportResult> _importData(std::function<QFuture<bool>(const ImportQuestion &)> confirm);
    // Makes the digest of password on a worker thread, then runs apply with it on this
    // thread; operations called meanwhile wait. False without apply when it failed.
    QFuture<bool> _withDigest(const QString &password, std::function<QFuture<bool>(const QString &)> apply);
    QFuture<bool> _verifyAndUnlock(const QString &id, const QString &enteredPassword);
    QFuture<bool> _applyFolderDetails(const QString &id, const QString &name, const QString &iconName,
                                      quint32 colorValue, bool isProtected,
                                      const std::optional<QString> &digest);
    void _initializeData();
    void _finishInitialization();
    void _createDefaultInitialData();
    QFuture<bool> _saveCurrentState();
    void _scheduleDebouncedSave();
    // Title and content edits: the change at once, the write after the typing pauses.
    QFuture<void> _editNote(const QString &id, const NoteChanges &changes);
    // After each write: the save status and its reason.
    void _writeFinished(bool succeeded, bool debounced);
    QFuture<void> _saveAndNotify();
    AppData _buildDocument() const;
    // Backs up the current collection, then replaces it by imported and saves.
    QFuture<ImportResult> _replaceCollection(AppData imported);
    // Positions in the note list of the current view, searched and sorted; kept until the
    // view, the search, the order or the membership revision changes.
    const std::vector<qsizetype> &_filteredIndices() const;
    // The kept view was made from the current view, search, order and membership.
    bool _filteredViewIsCurrent() const;
    // After a title or content edit of the note at index: takes it out of the kept view and
    // puts it back where the filter and the order place it now.
    void _refilterNote(qsizetype index);
    // Positions in the folder list of the live folders, by orderIndex.
    std::vector<qsizetype> _liveFolderIndices() const;
    qsizetype _noteIndex(const QString &id) const;
    qsizetype _folderIndex(const QString &id) const;
    std::optional<QString> _firstFilteredNoteId() const;
    // Replaces plain passwords from older files by digests, computed on a worker thread.
    QFuture<QList<Folder>> _digestLegacyPasswords(QList<Folder> folders) const;
    void _applyDigests(const QList<Folder> &digested);

    StorageService m_storage;
    QList<Folder> m_folders;
    QList<Note> m_notes;
    // After the lists: its destructor writes a pending change built from them.
    WritePipeline m_writes;
    QSet<QString> m_unlockedFolderIds;
    QString m_selectedFolderId = allView;
    std::optional<QString> m_selectedNoteId;
    QString m_searchQuery;
    NoteSortOrder m_sortOrder = NoteSortOrder::updatedAtDesc;
    AutoSaveStatus m_autoSaveStatus = AutoSaveStatus::idle;
    QString m_lastSaveError;
    std::optional<LoadProblem> m_loadProblem;
    NoteStoreState m_state = NoteStoreState::loading;
    int m_digestsPending = 0;
    quint64 m_membershipRevision = 0;
    struct FilteredView
    {
        quint64 revision = 0;
        QString viewId;
        QString searchQuery;
        NoteSortOrder sortOrder = NoteSortOrder::updatedAtDesc;
        std::vector<qsizetype> indices;
    };
    mutable std::optional<FilteredView> m_filtered;
    // Set only while changed() is emitted for a title or content edit.
    bool m_keepsMembership = false;
    std::deque<std::function<void()>> m_queued;
};

} // namespace qb
