/*
 * Reads a backup file into AppData and writes a document back to disk, turning each failure into a
 * short reason to show the user. It also names the backup file made before an import. The
 * functions share no state.
 */
#include "core/state/collection_transfer.h"

#include "core/storage/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qb::transfer {

BackupRead readBackupFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("the file does not exist")};
    // Only regular files: reading a pipe or a device could block forever.
    if (!info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const QByteArray bytes = file.readAll();
    // readAll can stop short on a read error, so error() is checked to keep partial bytes from
    // being parsed.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {AppData::fromJson(bytes), QString()};
}

QString writeDocument(const QString &path, const AppData &document)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!ensureDirectory(folder))
        return QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    if (target.isDir())
        return QStringLiteral("a folder of that name exists");
    if (writeFileAtomically(path, document.toJson()))
        return {};
    // The durable writer reports only success; name the likely cause.
    if (!QFileInfo(folder).isWritable() || (target.exists() && !target.isWritable()))
        return QStringLiteral("permission denied");
    return QStringLiteral("the file could not be written (is the disk full?)");
}

QString beforeImportBackupPath(const QString &backupsDir, const QDateTime &now)
{
    // The first arg fills %1 and %2 in one pass. The millisecond count in %3 keeps two backups
    // made on the same day apart.
    return QStringLiteral("%1/quillbay_backup_%2_before_import_%3.json")
        .arg(backupsDir, now.date().toString(QStringLiteral("yyyy-MM-dd")))
        .arg(now.toMSecsSinceEpoch());
}

} // namespace qb::transfer
