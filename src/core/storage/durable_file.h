#pragma once

#include <QByteArrayView>
#include <QString>

class QFile;

namespace qb {

// File operations of the storage layer that must survive a crash or a full disk. Each
// returns false on any failure and never throws; they run on the storage executor.

// Opens file for writing from scratch, unbuffered (callers write large blocks).
[[nodiscard]] bool openForOverwrite(QFile &file);
// Writes every byte, or returns false.
[[nodiscard]] bool writeAll(QFile &file, QByteArrayView bytes);
// Flushes Qt's buffer and the operating system's cache of an open file to the disk.
[[nodiscard]] bool syncFile(QFile &file);
// Asks the system to start writing a range of an open file to the disk now, without
// waiting, so a later syncFile has less left to do (no-op where unsupported).
void startWriteback(QFile &file, qint64 offset, qint64 length);
// Makes renames and new entries in a folder durable (no-op where the system does that).
[[nodiscard]] bool syncDirectory(const QString &dir);
// Renames from over to in one atomic step, replacing an existing file.
[[nodiscard]] bool replaceFile(const QString &from, const QString &to);
// Creates to as a second name of from's content (a hard link); false where unsupported.
[[nodiscard]] bool linkFile(const QString &from, const QString &to);

// Writes bytes over path in place, then syncs it.
[[nodiscard]] bool writeFileDurably(const QString &path, QByteArrayView bytes);
// Copies a regular file over to in place, then syncs it; a failed copy removes to.
[[nodiscard]] bool copyFileDurably(const QString &from, const QString &to);
// Writes bytes beside path under a temporary name, syncs and renames it over path, so path
// is either untouched or complete. The temporary file is removed on failure. The rename is
// durable only once the folder is synced (syncDirectory).
[[nodiscard]] bool writeFileAndRename(const QString &path, QByteArrayView bytes);
// writeFileAndRename, then syncs the folder.
[[nodiscard]] bool writeFileAtomically(const QString &path, QByteArrayView bytes);
// The same for a copy of the regular file from.
[[nodiscard]] bool copyFileAtomically(const QString &from, const QString &to);
// writeFileAtomically for a file the user chose: empty when written, otherwise why not, as
// the system words it.
[[nodiscard]] QString writeChosenFile(const QString &path, QByteArrayView bytes);

// Creates dir with its parents; true when it is a folder afterwards.
[[nodiscard]] bool ensureDirectory(const QString &dir);

} // namespace qb
