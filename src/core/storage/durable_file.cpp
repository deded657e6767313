/*
 * Provides file primitives after which a target holds either its old content or the complete new
 * one, even after a crash. Writes go to a ".partial" name beside the target and are synced there.
 * The file is then renamed over the target, and the folder is synced so the rename itself lasts.
 * Copies take the same path, with copyContent in place of a byte buffer. Platform differences
 * (flush and commit, rename, hard links) stay inside single functions, and writeChosenFile turns a
 * failed atomic write into a readable reason.
 */
#include "core/storage/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qb {

namespace {

// One 1 MiB buffer is allocated per copy and reused for every chunk.
constexpr qint64 copyChunkSize = qint64(1) << 20;

// Writers and the failure probe share this name. Because openForOverwrite truncates, a leftover
// from an earlier failure is simply overwritten.
QString partialName(const QString &path)
{
    return path + QStringLiteral(".partial");
}

// Why writing path failed, as the system words it. Probes the folder and the temporary
// name the writer uses; the target itself is not touched.
QString writeFailureReason(const QString &path, qsizetype size)
{
    // The checks run in order: missing folder, a folder at the target, an unwritable temporary
    // name (reported in the system's words), then space. For example, a 10-byte write with 4 bytes
    // free gives the space message.
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("the folder does not exist");
    if (info.isDir())
        return QStringLiteral("a folder has that name");
    QFile probe(partialName(path));
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.close();
    probe.remove();
    const QStorageInfo storage(dir);
    // A negative bytesAvailable means the size is unknown, so the space check is skipped.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < size)
        return QStringLiteral("No space left on device");
    return QStringLiteral("the file could not be written");
}

#ifdef Q_OS_WIN
const wchar_t *nativeWide(const QString &path)
{
    // QString holds UTF-16, which matches wchar_t on Windows. The pointer is valid only while the
    // string lives, which is why callers keep the native paths in named locals.
    return reinterpret_cast<const wchar_t *>(path.utf16());
}
#endif

bool copyContent(QFile &source, QFile &target)
{
    // The buffer is not zero-filled, and only the first read bytes of each pass are written.
    QByteArray buffer(copyChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (!writeAll(target, QByteArrayView(buffer.constData(), read)))
            return false;
    }
}

bool finish(QFile &file)
{
    // The sync runs while the file is open. The result needs both the sync and no error on the
    // file after close.
    const bool synced = syncFile(file);
    file.close();
    return synced && file.error() == QFileDevice::NoError;
}

bool openRegularFileForReading(QFile &file)
{
    // Only regular files: opening a pipe or a device could block or never end.
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

} // namespace

bool openForOverwrite(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool writeAll(QFile &file, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // A write may accept fewer bytes than asked, so this loops. A zero or negative count
        // returns false instead of looping forever.
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool syncFile(QFile &file)
{
    // Qt's own buffer must reach the system before the system cache is synced.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    int result = 0;
    do {
        // A signal can interrupt fsync, so it is retried on EINTR.
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

void startWriteback([[maybe_unused]] QFile &file, [[maybe_unused]] qint64 offset,
                    [[maybe_unused]] qint64 length)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), offset, length, SYNC_FILE_RANGE_WRITE);
#endif
}

bool syncDirectory(const QString &dir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dir)
    return true; // NTFS journals the rename itself
#else
    // O_DIRECTORY makes the open fail unless dir is a folder.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Some file systems cannot sync a folder and say so with EINVAL; nothing more to do there.
    const bool synced = result == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
#endif
}

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move reaches the disk.
    return MoveFileExW(nativeWide(nativeFrom), nativeWide(nativeTo),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool linkFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    // CreateHardLinkW takes the new name first, while link() takes the existing one first.
    return CreateHardLinkW(nativeWide(nativeTo), nativeWide(nativeFrom), nullptr) != 0;
#else
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool writeFileDurably(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!openForOverwrite(file))
        return false;
    const bool written = writeAll(file, bytes);
    // finish runs even after a failed write, so the file is always closed.
    return finish(file) && written;
}

bool copyFileDurably(const QString &from, const QString &to)
{
    QFile source(from);
    if (!openRegularFileForReading(source))
        return false;
    QFile target(to);
    if (!openForOverwrite(target))
        return false;
    const bool copied = copyContent(source, target);
    if (finish(target) && copied)
        return true;
    // A partial copy must not hold on to the last free space.
    target.remove();
    return false;
}

bool writeFileAndRename(const QString &path, QByteArrayView bytes)
{
    const QString temp = partialName(path);
    // If either step fails, the temporary file is removed and path keeps its old content.
    if (writeFileDurably(temp, bytes) && replaceFile(temp, path))
        return true;
    QFile::remove(temp);
    return false;
}

bool writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    // The folder is synced only after the rename succeeded.
    return writeFileAndRename(path, bytes) && syncDirectory(QFileInfo(path).absolutePath());
}

QString writeChosenFile(const QString &path, QByteArrayView bytes)
{
    // The reason comes from a fresh probe after the failure, so it describes the state at that
    // moment, not necessarily the step that failed.
    return writeFileAtomically(path, bytes) ? QString() : writeFailureReason(path, bytes.size());
}

bool copyFileAtomically(const QString &from, const QString &to)
{
    const QString temp = partialName(to);
    // A failed copy has already removed temp; this removal also covers a failed rename.
    if (!copyFileDurably(from, temp) || !replaceFile(temp, to)) {
        QFile::remove(temp);
        return false;
    }
    return syncDirectory(QFileInfo(to).absolutePath());
}

bool ensureDirectory(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    // The result of mkpath is ignored. What counts is whether a folder exists afterwards.
    QDir().mkpath(dir);
    return QFileInfo(dir).isDir();
}

} // namespace qb
