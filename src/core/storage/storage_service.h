#pragma once

#include "core/model/app_data.h"
#include "core/storage/storage_mode.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qb {

class StorageContext;

// The outcome of a data-file write: the reason is a short text for the user, empty on success.
struct WriteResult
{
    bool succeeded = false;
    QString reason;
};

// What the start-up read of the data file found.
struct LoadResult
{
    enum class Outcome
    {
        missing,  // no data file: a first start
        loaded,   // the data file was read
        restored, // the data file could not be read; its ".bak" was read instead
        failed,   // neither could be read
    };

    Outcome outcome = Outcome::missing;
    std::optional<AppData> document;
    // Why the data file could not be read (restored and failed only).
    QString reason;
    // The name of the ".corrupted_" copy of the damaged file; empty when none could be made.
    QString keptCopy;
    // The data file is left untouched for the rest of this run: its read failed (not its
    // content), or no copy of the damaged content could be kept.
    bool dataFileReadOnly = false;
};

enum class ExportStatus
{
    exported,  // path holds the file written
    cancelled, // the file dialog was cancelled
    failed,    // reason says why the file could not be written
};

struct ExportResult
{
    ExportStatus status = ExportStatus::cancelled;
    QString path;
    QString reason;

    // The file written; nullopt when the export was cancelled or failed.
    std::optional<QString> exportedPath() const
    {
        return status == ExportStatus::exported ? std::optional<QString>(path) : std::nullopt;
    }
};

// A file the user chose, read as a collection.
struct DocumentRead
{
    bool chosen = false; // false when the file dialog was cancelled
    std::optional<AppData> document;
    // Without a document: why the file could not be read, or empty when its content is not
    // a QuillBay backup.
    QString reason;
};

// Ordered members of a small settings file, written as compact JSON in this order.
using JsonTextMembers = QList<std::pair<QString, QString>>;

// Reads and writes QuillBay's files in the working directory. Holds no state of its own:
// every instance shares the context's storage mode and serial executor, so all file work
// runs in request order on one background thread and never overlaps. Every operation
// returns at once; the future completes on the executor, and continuations attached with
// a context object run on that object's thread.
class StorageService
{
public:
    explicit StorageService(StorageContext &context);

    StorageContext &context() const { return m_context; }

    // The working directory, created if missing; empty when it cannot be resolved or created.
    QFuture<std::optional<QString>> getWorkingDir();
    // The mode in effect (portable until the first operation has settled it).
    StorageMode activeStorageMode() const;

    // The collection from the data file; empty when there is none or it cannot be read
    // (a damaged file is then copied to ".corrupted_<ms>" and left in place).
    QFuture<std::optional<AppData>> loadData();
    // loadData with what it found. When the data file cannot be read, the ".bak" is tried;
    // for the rest of the run a ".bak" that reads, or cannot be read at all, is never
    // replaced, and a data file that could not be read at all (or not be copied) is never
    // written over.
    QFuture<LoadResult> loadDataReporting();
    // Writes the document into "backups" as "quillbay_unsaved_<ms>.json" (the export
    // format), for a session that ends while the data file cannot be written. The path,
    // or empty on failure.
    QFuture<std::optional<QString>> keepUnsavedCopy(AppData data);
    // Writes the data file through ".tmp" (fsynced), ".bak" and a rename, then fsyncs the
    // folder. False on any failure, with the data file left whole.
    QFuture<bool> saveData(AppData data);
    // saveData with the reason of a failure.
    QFuture<WriteResult> writeData(AppData data);

    QFuture<std::optional<QJsonObject>> loadSettings();
    QFuture<bool> saveSettings(JsonTextMembers members);
    QFuture<std::optional<QString>> loadThemeMode();
    QFuture<bool> saveThemeMode(QString mode);
    QFuture<std::optional<QString>> loadLanguage();
    QFuture<bool> saveLanguage(QString language);

    // Opens the working directory in the system file manager; completes when the file
    // manager process has ended. False when the directory or the process failed.
    QFuture<bool> openWorkingFolderInExplorer();

    // Copies the whole working directory to target's location, writes the config file last
    // and makes target the mode in effect. False on any failure, with the mode unchanged.
    QFuture<bool> switchStorageMode(StorageMode target);

    // Asks for a file name (interface thread, through the context's dialogs), then writes
    // the document there.
    QFuture<ExportResult> exportDataReporting(AppData data);
    // The path written, or empty when cancelled or the write failed.
    QFuture<std::optional<QString>> exportData(AppData data);
    // Asks for a file (interface thread), then reads it as a document.
    QFuture<DocumentRead> importDataReporting();
    // The document, or empty when cancelled or unreadable.
    QFuture<std::optional<AppData>> importData();
    // Writes the collection an import is about to replace into "backups" as
    // "quillbay_backup_<date>_before_import_<ms>.json". The path, or empty on failure.
    QFuture<std::optional<QString>> keepBeforeImportCopy(AppData data);

    // Writes today's backup into "backups" unless it exists and keeps the seven newest
    // ".json" files there. Fails silently.
    QFuture<void> performDailyBackup(AppData data);

private:
    StorageContext &m_context;
};

} // namespace qb
