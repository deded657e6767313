#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace qb {

// Holds a working directory for this process, so a second QuillBay started on the same
// data can never write over the first one's saves. A lock left by a crashed process is
// taken over; a live holder keeps its lock however long it runs.
class InstanceLock
{
public:
    enum class Result
    {
        acquired,      // this process holds the directory now
        heldElsewhere, // another running QuillBay holds it
        unavailable,   // the lock file cannot be created (read-only or missing folder)
    };

    static constexpr auto fileName = "quillbay.lock";

    InstanceLock();
    ~InstanceLock();
    Q_DISABLE_COPY_MOVE(InstanceLock)

    // Locks dir. A lock held before is released only once the new one is held, so a
    // failed move keeps the old directory locked.
    Result acquire(const QString &dir);
    void release();
    // Holds other's directory in place of this one's; other holds none afterwards.
    void takeOver(InstanceLock &other);
    // The directory held; empty when none.
    QString lockedDir() const { return m_dir; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_dir;
};

// The local-socket name a running instance listens on for its working directory.
QString instanceServerName(const QString &workingDir);

} // namespace qb
