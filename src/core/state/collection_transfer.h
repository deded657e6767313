#pragma once

#include <QString>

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

} // namespace qb
