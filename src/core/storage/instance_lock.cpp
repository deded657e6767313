/*
 * Holds at most one lock file, in one working folder, so a second instance cannot use the same
 * folder. It also derives a per-folder name for an instance server. Folders are compared after
 * canonicalisation, so two spellings of one path count as the same folder.
 */
#include "core/storage/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <utility>

namespace qb {

namespace {

QString canonicalDir(const QString &dir)
{
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a cleaned absolute path is
    // used instead.
    return canonical.isEmpty() ? QDir::cleanPath(QDir(dir).absolutePath()) : canonical;
}

} // namespace

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::acquire(const QString &dir)
{
    // Asking again for the folder already held succeeds without touching the lock.
    if (!m_dir.isEmpty() && canonicalDir(dir) == canonicalDir(m_dir))
        return Result::acquired;
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QString::fromLatin1(fileName)));
    // Only a dead holder makes a lock stale: a QuillBay left open for days keeps it.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // LockFailedError means another process holds the lock. Any other error is reported as
        // unavailable.
        return lock->error() == QLockFile::LockFailedError ? Result::heldElsewhere : Result::unavailable;
    }
    // Replacing m_lock destroys the previous lock, so the old folder is released only once the new
    // one is held.
    m_lock = std::move(lock);
    m_dir = dir;
    return Result::acquired;
}

void InstanceLock::release()
{
    m_lock.reset();
    m_dir.clear();
}

void InstanceLock::takeOver(InstanceLock &other)
{
    m_lock = std::move(other.m_lock);
    // other is left empty, so its release or destruction no longer drops the lock.
    m_dir = std::exchange(other.m_dir, QString());
}

QString instanceServerName(const QString &workingDir)
{
    // The first 24 hex characters are kept, so the name has a fixed length however long the path
    // is.
    const QByteArray digest =
        QCryptographicHash::hash(canonicalDir(workingDir).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("quillbay-") + QString::fromLatin1(digest.left(24));
}

} // namespace qb
