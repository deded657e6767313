#pragma once

#include "core/storage/instance_lock.h"
#include "core/storage/serial_executor.h"
#include "core/storage/storage_mode.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace qb {

class FileDialogs;
class SystemLauncher;

// The two places storage can live. Injected so tests use temporary folders.
struct StorageRoots
{
    // Per-user application data folder (holds the config file in both modes, and the
    // working directory in appData mode).
    QString appDataDir;
    // Folder of the running executable's resolved path; "data" inside it is the
    // portable working directory.
    QString executableDir;

    // The real locations: Windows %APPDATA%\QuillBay, Linux $XDG_DATA_HOME/QuillBay (via
    // QStandardPaths), and QCoreApplication::applicationDirPath().
    static StorageRoots platformDefault();
};

// Steps of a data-file save (and the start-up read), for fault injection in tests.
enum class SaveStep
{
    readData,      // read the data file at start (failing as an I/O error does)
    writeTemp,     // write the ".tmp" file
    syncTemp,      // flush it to the disk
    backup,        // copy the data file to ".bak"
    rename,        // rename ".tmp" over the data file
    syncDir,       // flush the folder entry
    syncConfigDir, // flush the config file's folder after a storage switch
};

// Limits the start-up load puts on the data-file writes of the run (executor thread only).
struct DataFileGuard
{
    // Saves are refused with this reason, so the file that could not be read stays as it is.
    QString readOnlyReason;
    // The ".bak" read as a valid document, or could not be read at all, during a failed
    // load: saves leave it in place.
    bool keepBackup = false;
};

// The working directory a process claimed at start-up.
struct WorkingDirClaim
{
    InstanceLock::Result result = InstanceLock::Result::unavailable;
    QString dir; // empty when it cannot be resolved
};

// The process-wide storage context shared by every StorageService: the roots, the
// platform seams, the one serial executor and the storage mode in effect. The app makes
// one in main(); each test makes its own.
class StorageContext
{
public:
    StorageContext(StorageRoots roots, SystemLauncher &launcher, FileDialogs &dialogs);
    ~StorageContext(); // drains the executor
    Q_DISABLE_COPY_MOVE(StorageContext)

    const StorageRoots &roots() const { return m_roots; }
    SystemLauncher &launcher() const { return m_launcher; }
    FileDialogs &dialogs() const { return m_dialogs; }
    SerialExecutor &executor() { return m_executor; }

    // Executor thread only: settles the mode from the config file on first use. With no
    // config choosing a mode and no writable "data" folder beside the executable (an
    // installed program), this run uses appData and portableFallback() says so.
    StorageMode settledMode();
    bool portableFallback() const { return m_portableFallback.load(); }
    // The working directory of mode (not created); empty when its root is unknown.
    QString workingDirFor(StorageMode mode) const;
    // Executor thread only: the lock on the working directory in use.
    InstanceLock &instanceLock() { return m_instanceLock; }
    // Executor thread only: settles the mode and locks its working directory (created if
    // missing) for this process.
    WorkingDirClaim claimWorkingDir();
    // Called on the executor thread with the new directory when a storage switch moved the
    // lock; the app listens for second starts under that directory's name from then on.
    void setWorkingDirLockedHook(std::function<void(const QString &)> hook);
    void notifyWorkingDirLocked(const QString &dir) const;
    // The mode in effect as last settled or switched; portable until settled. Any thread.
    StorageMode activeMode() const { return m_mode.load(); }
    // Executor thread only: after a successful switch.
    void setActiveMode(StorageMode mode) { m_mode.store(mode); }

    // Executor thread only.
    DataFileGuard &dataFileGuard() { return m_dataFileGuard; }

    // Test seam: called on the executor thread before each step of a data-file save;
    // returning false makes that step fail.
    void setSaveFaultHook(std::function<bool(SaveStep)> hook);
    bool passesFault(SaveStep step) const;

private:
    StorageRoots m_roots;
    SystemLauncher &m_launcher;
    FileDialogs &m_dialogs;
    std::atomic<StorageMode> m_mode{StorageMode::portable};
    bool m_settled = false; // executor thread only
    std::atomic<bool> m_portableFallback{false};
    InstanceLock m_instanceLock; // executor thread only
    std::function<bool(SaveStep)> m_saveFaultHook;
    std::function<void(const QString &)> m_workingDirLockedHook;
    DataFileGuard m_dataFileGuard;
    SerialExecutor m_executor; // last: destroyed (drained) first
};

} // namespace qb
