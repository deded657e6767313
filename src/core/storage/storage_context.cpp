#include "core/storage/storage_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <utility>

namespace qb {

namespace {

constexpr qint64 maxConfigSize = 64 * 1024;

// Only the exact text "appData" selects appData; anything else, unreadable or not,
// leaves the default.
StorageMode configuredMode(const QString &appDataDir)
{
    QFile file(QDir(appDataDir).filePath(QStringLiteral("quillbay_config.json")));
    if (appDataDir.isEmpty() || !QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return StorageMode::portable;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maxConfigSize));
    if (document.isObject() &&
        document.object().value(QStringLiteral("storageMode")) == QStringLiteral("appData"))
        return StorageMode::appData;
    return StorageMode::portable;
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
        m_mode.store(configuredMode(m_roots.appDataDir));
        m_settled = true;
    }
    return m_mode.load();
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
