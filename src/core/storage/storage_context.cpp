#include "core/storage/storage_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <utility>

namespace qb {

namespace {

constexpr qint64 maxConfigSize = 64 * 1024;

// The mode the config file names: the exact text "appData" or "portable". Nothing when
// there is no readable config naming one.
std::optional<StorageMode> configuredMode(const QString &appDataDir)
{
    QFile file(QDir(appDataDir).filePath(QStringLiteral("quillbay_config.json")));
    if (appDataDir.isEmpty() || !QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maxConfigSize));
    const QJsonValue mode =
        document.isObject() ? document.object().value(QStringLiteral("storageMode")) : QJsonValue();
    if (mode == QStringLiteral("appData"))
        return StorageMode::appData;
    if (mode == QStringLiteral("portable"))
        return StorageMode::portable;
    return std::nullopt;
}

// Whether dir exists or can be created, and takes a new file.
bool isWritableFolder(const QString &dir)
{
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".quillbay_probe_XXXXXX")));
    return probe.open();
}

#ifdef Q_OS_WIN
// The roaming application data folder. Qt names it only with the organisation and
// application appended, so strip those again.
QString roamingAppDataDir()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QCoreApplication::applicationName().isEmpty())
        path = QFileInfo(path).path();
    if (!QCoreApplication::organizationName().isEmpty())
        path = QFileInfo(path).path();
    return path;
}
#endif

} // namespace

StorageRoots StorageRoots::platformDefault()
{
#ifdef Q_OS_WIN
    const QString base = roamingAppDataDir();
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    StorageRoots roots;
    if (!base.isEmpty())
        roots.appDataDir = base + QStringLiteral("/QuillBay");
    roots.executableDir = QCoreApplication::applicationDirPath();
    return roots;
}

StorageContext::StorageContext(StorageRoots roots, SystemLauncher &launcher, FileDialogs &dialogs)
    : m_roots(std::move(roots)), m_launcher(launcher), m_dialogs(dialogs)
{}

StorageContext::~StorageContext()
{
    m_executor.waitForIdle();
}

StorageMode StorageContext::settledMode()
{
    // Runs on the one executor thread, so the first task settles and every later one,
    // queued meanwhile by any store, sees that result.
    if (!m_settled) {
        const std::optional<StorageMode> configured = configuredMode(m_roots.appDataDir);
        StorageMode mode = configured.value_or(StorageMode::portable);
        // Installed in a read-only place: keep the notes where they can be saved.
        if (!configured && !m_roots.appDataDir.isEmpty() &&
            !isWritableFolder(workingDirFor(StorageMode::portable))) {
            mode = StorageMode::appData;
            m_portableFallback.store(true);
        }
        m_mode.store(mode);
        m_settled = true;
    }
    return m_mode.load();
}

QString StorageContext::workingDirFor(StorageMode mode) const
{
    if (mode == StorageMode::appData)
        return m_roots.appDataDir.isEmpty() ? QString() : QDir::cleanPath(m_roots.appDataDir);
    if (m_roots.executableDir.isEmpty())
        return {};
    return QDir::cleanPath(m_roots.executableDir + QStringLiteral("/data"));
}

WorkingDirClaim StorageContext::claimWorkingDir()
{
    WorkingDirClaim claim;
    claim.dir = workingDirFor(settledMode());
    if (claim.dir.isEmpty() || !QDir().mkpath(claim.dir))
        return claim;
    claim.result = m_instanceLock.acquire(claim.dir);
    return claim;
}

void StorageContext::setWorkingDirLockedHook(std::function<void(const QString &)> hook)
{
    m_workingDirLockedHook = std::move(hook);
}

void StorageContext::notifyWorkingDirLocked(const QString &dir) const
{
    if (m_workingDirLockedHook)
        m_workingDirLockedHook(dir);
}

void StorageContext::setSaveFaultHook(std::function<bool(SaveStep)> hook)
{
    m_saveFaultHook = std::move(hook);
}

bool StorageContext::passesFault(SaveStep step) const
{
    return !m_saveFaultHook || m_saveFaultHook(step);
}

} // namespace qb
