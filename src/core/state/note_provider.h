#pragma once

#include "core/model/app_data.h"
#include "core/state/collection_transfer.h"
#include "core/model/folder.h"
#include "core/model/note.h"
#include "core/storage/storage_service.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QTimer>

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

inline const QString allView = QStringLiteral("all");
inline const QString favoritesView = QStringLiteral("favorites");
inline const QString trashView = QStringLiteral("trash");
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
    bool isLoaded() const { return m_loaded; }

    // Selection, search and sort: never saved.
    void selectFolder(const QString &id);
    void selectNote(const QString &id);
    void setSortOrder(NoteSortOrder order);
    void setSearchQuery(const QString &text);

    // Change operations. The lists change at once; the futures complete after the write.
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
    QFuture<void> createFolder(const QString &name, quint32 colorValue, const QString &iconName,
                               bool isProtected, const QString &password);
    QFuture<void> updateFolderDetails(const QString &id, const QString &name, const QString &iconName,
                                      quint32 colorValue, bool isProtected,
                                      const std::optional<QString> &password);
    QFuture<void> softDeleteFolder(const QString &id);
    QFuture<void> deleteFolder(const QString &id);
    void lockFolder(const QString &id);
    // True when the folder is open afterwards; a wrong password changes nothing.
    bool unlockFolder(const QString &id, const QString &enteredPassword);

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

    // Writes a pending debounced save (or retry) at once; completes when every write
    // requested so far is on the disk. Called when the window closes or the session ends.
    QFuture<void> flush();

Q_SIGNALS:
    void changed();
    // Start-up has completed (loaded, or the default collection saved).
    void ready();

private:
    void _initializeData();
    void _finishInitialization();
    void _createDefaultInitialData();
    QFuture<bool> _saveCurrentState();
    void _scheduleDebouncedSave();
    // Title and content edits: the change at once, the write after the typing pauses.
    QFuture<void> _editNote(const QString &id, const NoteChanges &changes);
    // Writes the whole document now; the completion updates the save status and retries.
    QFuture<bool> _requestWrite(bool debounced);
    void _writeFinished(quint64 sequence, bool succeeded, bool debounced);
    void _retryWrite();
    QFuture<void> _saveAndNotify();
    AppData _buildDocument() const;
    // Backs up the current collection, then replaces it by imported and saves.
    QFuture<ImportResult> _replaceCollection(AppData imported);
    // Positions in the note list of the current view, searched and sorted.
    std::vector<qsizetype> _filteredIndices() const;
    // Positions in the folder list of the live folders, by orderIndex.
    std::vector<qsizetype> _liveFolderIndices() const;
    qsizetype _noteIndex(const QString &id) const;
    qsizetype _folderIndex(const QString &id) const;
    std::optional<QString> _firstFilteredNoteId() const;
    // Replaces plain passwords from older files by digests, computed on a worker thread.
    QFuture<QList<Folder>> _digestLegacyPasswords(QList<Folder> folders) const;
    void _applyDigests(const QList<Folder> &digested);
    // Before anything is written: the digests that have not arrived yet are made now.
    void _digestPlainPasswordsNow();

    StorageService m_storage;
    QList<Folder> m_folders;
    QList<Note> m_notes;
    QSet<QString> m_unlockedFolderIds;
    QString m_selectedFolderId = allView;
    std::optional<QString> m_selectedNoteId;
    QString m_searchQuery;
    NoteSortOrder m_sortOrder = NoteSortOrder::updatedAtDesc;
    AutoSaveStatus m_autoSaveStatus = AutoSaveStatus::idle;
    QTimer m_debounceTimer;
    QTimer m_retryTimer;
    int m_retryDelayMs = 0;
    quint64 m_writesRequested = 0;
    quint64 m_writesCompleted = 0;
    // flush() callers, each waiting for the writes requested up to its sequence number.
    std::vector<std::pair<quint64, QPromise<void>>> m_flushWaiters;
    bool m_plainPasswordsPending = false;
    bool m_loaded = false;
};

} // namespace qb
