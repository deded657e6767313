#include "core/services/media_service.h"

#include "core/storage/durable_file.h"
#include "core/storage/storage_context.h"
#include "core/storage/storage_service.h"
#include "core/storage/system_launcher.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qb {

namespace {

// Executor thread: the media folder inside the working directory, created if missing;
// empty when that fails.
QString mediaDirIn(const std::optional<QString> &workingDir)
{
    if (!workingDir)
        return {};
    const QString dir = QDir(*workingDir).filePath(QStringLiteral("media"));
    return ensureDirectory(dir) ? dir : QString();
}

} // namespace

QString MediaService::imageExtension(const QString &path)
{
    qsizetype slash = path.lastIndexOf(u'/');
    slash = std::max(slash, path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return QStringLiteral(".png");
    return name.mid(dot);
}

QString MediaService::freeImageName(const QString &dir, qint64 ms, const QString &extension)
{
    const QDir folder(dir);
    for (;; ++ms) {
        const QString name = QStringLiteral("img_") + QString::number(ms) + extension;
        if (!QFileInfo::exists(folder.filePath(name)))
            return name;
    }
}

QFuture<std::optional<QString>> MediaService::saveImageFile(StorageContext &context, const QString &file)
{
    // The continuation runs on the executor right after the working directory is known,
    // before any later file work.
    return StorageService(context).getWorkingDir().then(
        QtFuture::Launch::Sync, [file](const std::optional<QString> &workingDir) -> std::optional<QString> {
            const QString dir = mediaDirIn(workingDir);
            if (dir.isEmpty())
                return std::nullopt;
            const QString name =
                freeImageName(dir, QDateTime::currentMSecsSinceEpoch(), imageExtension(file));
            const QString target = QDir(dir).filePath(name);
            if (!copyFileAtomically(file, target))
                return std::nullopt;
            return target;
        });
}

void MediaService::openInSystemViewer(StorageContext &context, const QString &path)
{
    // Fire and forget: the viewer dialog does not wait, and a failure shows nothing.
    context.launcher().openFile(QFileInfo(path).absoluteFilePath());
}

} // namespace qb
