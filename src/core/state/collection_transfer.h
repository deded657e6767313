#pragma once

#include "core/model/app_data.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qb {

// How many records a collection holds, for the question asked before an import.
struct CollectionCounts
{
    qsizetype notes = 0;
    qsizetype folders = 0;

    friend bool operator==(const CollectionCounts &, const CollectionCounts &) = default;
};

// What an import would replace, and with what.
struct ImportQuestion
{
    CollectionCounts current;
    CollectionCounts incoming;
};

enum class ImportStatus
{
    imported,     // the collection was replaced; detail is the pre-import backup's path
    cancelled,    // the file dialog was cancelled
    declined,     // the user answered the question with Cancel
    unreadable,   // the file could not be read; detail is the reason
    notABackup,   // the file is not a QuillBay backup
    backupFailed, // the current collection could not be backed up; nothing changed
};

struct ImportResult
{
    ImportStatus status = ImportStatus::cancelled;
    QString detail;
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
};

// Executor-thread helpers of the whole-collection export and import.
namespace transfer {

// The chosen file read as a backup: the document, or the reason it cannot be used (a read
// failure's reason, or an empty text when the content is not a QuillBay backup).
struct BackupRead
{
    std::optional<AppData> document;
    QString reason;
};
BackupRead readBackupFile(const QString &path);

// Writes the document over path through a temporary file, creating the folder. An empty
// text when written, otherwise the reason.
QString writeDocument(const QString &path, const AppData &document);

// "quillbay_backup_" + date + "_before_import_" + milliseconds + ".json" inside backupsDir.
QString beforeImportBackupPath(const QString &backupsDir, const QDateTime &now);

} // namespace transfer

} // namespace qb
