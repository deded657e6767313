#include "core/storage/storage_service.h"

#include "core/storage/durable_file.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/instance_lock.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QFuture>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <utility>

namespace qb {

namespace {

constexpr int keptBackups = 7;

QString dataFileName()
{
    return QStringLiteral("quillbay_data.json");
}
QString configFileName()
{
    return QStringLiteral("quillbay_config.json");
}
QString settingsFileName()
{
    return QStringLiteral("quillbay_settings.json");
}
QString themeFileName()
{
    return QStringLiteral("quillbay_theme.json");
}
QString languageFileName()
{
    return QStringLiteral("quillbay_lang.json");
}

QString workingDirFor(const StorageRoots &roots, StorageMode mode)
{
    if (mode == StorageMode::appData)
        return roots.appDataDir.isEmpty() ? QString() : QDir::cleanPath(roots.appDataDir);
    if (roots.executableDir.isEmpty())
        return {};
    return QDir::cleanPath(roots.executableDir + QStringLiteral("/data"));
}

// Executor thread: the working directory of the settled mode, created if missing.
std::optional<QString> resolveWorkingDir(StorageContext &context)
{
    const QString dir = workingDirFor(context.roots(), context.settledMode());
    if (dir.isEmpty() || !ensureDirectory(dir))
        return std::nullopt;
    return dir;
}

// One JSON object without white space, members in the given order.
QByteArray compactObject(const JsonTextMembers &members)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto &[key, value] : members) {
        const QByteArray key8 = key.toUtf8();
        const QByteArray value8 = value.toUtf8();
        writer.Key(key8.constData(), rapidjson::SizeType(key8.size()));
        writer.String(value8.constData(), rapidjson::SizeType(value8.size()));
    }
    writer.EndObject();
    return {buffer.GetString(), qsizetype(buffer.GetSize())};
}

// The whole content of a regular file (never a pipe or a device, which could block);
// on failure the reason, for the user.
std::optional<QByteArray> readRegularFile(const QString &path, QString &reason)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString &path)
{
    QString reason;
    return readRegularFile(path, reason);
}

std::optional<QJsonDocument> readSmallFile(StorageContext &context, const QString &name)
{
    const std::optional<QString> dir = resolveWorkingDir(context);
    if (!dir)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRegularFile(*dir + u'/' + name);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

std::optional<QString> readTextMember(StorageContext &context, const QString &name, const QString &key)
{
    const std::optional<QJsonDocument> document = readSmallFile(context, name);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonValue value = document->object().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool writeSmallFile(StorageContext &context, const QString &name, const JsonTextMembers &members)
{
    const std::optional<QString> dir = resolveWorkingDir(context);
    return dir && writeFileDurably(*dir + u'/' + name, compactObject(members));
}

// Keeps the damaged data file beside itself. A hard link needs neither read access nor
// space; a copy is the fallback. The name of the copy, or empty when none could be made.
QString keepDamagedFile(const QString &path)
{
    const QString copy =
        path + QStringLiteral(".corrupted_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (linkFile(path, copy) || copyFileAtomically(path, copy))
        return QFileInfo(copy).fileName();
    return {};
}

LoadResult loadDocument(StorageContext &context)
{
    LoadResult result;
    const std::optional<QString> dir = resolveWorkingDir(context);
    if (!dir) {
        result.outcome = LoadResult::Outcome::failed;
        result.reason = QStringLiteral("the data folder cannot be created");
        return result;
    }
    const QString path = *dir + u'/' + dataFileName();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return result;

    QString reason = QStringLiteral("Input/output error");
    bool readFailed = false;
    std::optional<QByteArray> bytes =
        context.passesFault(SaveStep::readData) ? readRegularFile(path, reason) : std::nullopt;
    if (bytes) {
        // Read in place: the bytes are not needed afterwards.
        if (std::optional<AppData> document = AppData::fromJson(std::move(*bytes))) {
            result.outcome = LoadResult::Outcome::loaded;
            result.document = std::move(document);
            return result;
        }
        reason = QStringLiteral("its content is not a valid QuillBay document");
    } else {
        readFailed = true;
    }

    // Keep the damaged content before any save can replace it.
    result.reason = reason;
    result.keptCopy = keepDamagedFile(path);
    // A file that could not be read, or not be kept, is never written over in this run.
    result.dataFileReadOnly = readFailed || result.keptCopy.isEmpty();
    DataFileGuard &guard = context.dataFileGuard();
    if (result.dataFileReadOnly)
        guard.readOnlyReason =
            QStringLiteral("the data file could not be read at start, so it is left untouched");

    const QString backup = path + QStringLiteral(".bak");
    if (std::optional<QByteArray> bytes = readRegularFile(backup)) {
        if (std::optional<AppData> document = AppData::fromJson(std::move(*bytes))) {
            // The previous version stands in, and stays as it is for the rest of the run.
            guard.keepBackup = true;
            result.outcome = LoadResult::Outcome::restored;
            result.document = std::move(document);
            return result;
        }
    } else if (QFileInfo::exists(backup)) {
        // A ".bak" that could not be read may still hold the last good version.
        guard.keepBackup = true;
    }
    result.outcome = LoadResult::Outcome::failed;
    return result;
}

// Keeps the version a save is about to replace. A hard link costs nothing and the rename
// that follows gives the data file a new inode, so ".bak" keeps the old content; where
// links are not supported (FAT drives) the content is copied. The new ".bak" is made under
// a temporary name and renamed over the old one, so a ".bak" exists at every moment.
bool keepPreviousVersion(const QString &path, const QString &backup)
{
    const QString temp = backup + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!linkFile(path, temp) && !copyFileDurably(path, temp)) {
        QFile::remove(temp);
        return false;
    }
    if (!replaceFile(temp, backup)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

WriteResult failedWith(const QString &reason)
{
    return {false, reason};
}

WriteResult saveDocument(StorageContext &context, const AppData &data)
{
    const std::optional<QString> dir = resolveWorkingDir(context);
    if (!dir)
        return failedWith(QStringLiteral("the data folder cannot be created"));
    if (!context.dataFileGuard().readOnlyReason.isEmpty())
        return failedWith(context.dataFileGuard().readOnlyReason);
    const QString path = *dir + u'/' + dataFileName();
    const QString temp = path + QStringLiteral(".tmp");

    {
        // The document goes to the file piece by piece as it is produced, and the disk
        // starts on each piece at once, so the final sync has little left to wait for.
        QFile file(temp);
        qint64 written = 0;
        const auto sink = [&](QByteArrayView piece) {
            if (!writeAll(file, piece))
                return false;
            startWriteback(file, written, piece.size());
            written += piece.size();
            return true;
        };
        if (!context.passesFault(SaveStep::writeTemp) || !openForOverwrite(file) || !data.writeJson(sink)) {
            const QString reason = file.errorString();
            file.close();
            QFile::remove(temp); // give the space back on a full disk
            return failedWith(reason);
        }
        if (!context.passesFault(SaveStep::syncTemp) || !syncFile(file)) {
            const QString reason = file.errorString();
            file.close();
            QFile::remove(temp);
            return failedWith(reason);
        }
    }

    const bool keepBackup = context.dataFileGuard().keepBackup;
    if (!context.passesFault(SaveStep::backup) ||
        (!keepBackup && QFileInfo::exists(path) && !keepPreviousVersion(path, path + QStringLiteral(".bak"))))
        return failedWith(QStringLiteral("the previous version could not be kept as .bak"));

    if (!context.passesFault(SaveStep::rename) || !replaceFile(temp, path))
        return failedWith(QStringLiteral("the data file could not be replaced"));

    if (!context.passesFault(SaveStep::syncDir) || !syncDirectory(*dir))
        return failedWith(QStringLiteral("the data folder could not be flushed to the disk"));
    return {true, QString()};
}

QString dailyBackupName(QDate date)
{
    return QStringLiteral("quillbay_backup_%1-%2-%3.json")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

void pruneBackups(const QString &folder)
{
    // Plain files only: links and folders are the user's and never deleted here.
    QFileInfoList backups;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(QStringLiteral(".json")))
            backups.append(entry);
    }
    if (backups.size() <= keptBackups)
        return;
    std::stable_sort(backups.begin(), backups.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime aTime = a.lastModified();
        const QDateTime bTime = b.lastModified();
        return aTime != bTime ? aTime > bTime : a.fileName() > b.fileName();
    });
    for (qsizetype i = keptBackups; i < backups.size(); ++i) {
        if (!QFile::remove(backups.at(i).filePath()))
            return;
    }
}

void backUpDocument(StorageContext &context, const AppData &data)
{
    const std::optional<QString> dir = resolveWorkingDir(context);
    if (!dir)
        return;
    const QString folder = *dir + QStringLiteral("/backups");
    if (!ensureDirectory(folder))
        return;
    // The first start of a day decides that day's backup.
    const QString today = folder + u'/' + dailyBackupName(QDate::currentDate());
    if (!QFileInfo::exists(today) && !writeFileAtomically(today, data.toJson()))
        return;
    pruneBackups(folder);
}

bool contains(const QString &outer, const QString &inner)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    if (inner.compare(outer, sensitivity) == 0)
        return true;
    const QString prefix = outer.endsWith(u'/') ? outer : outer + u'/';
    return inner.startsWith(prefix, sensitivity);
}

// Copies the folder source into destination, following links; `ancestors` holds the
// folders being copied above this one, so a link back up the tree ends the descent
// instead of looping, and entries that resolve into the destination (`target`, canonical)
// are skipped, so the copy never copies itself. Anything that is neither a folder nor a
// readable file fails.
bool copyTree(const QString &source, const QString &destination, const QString &target,
              QSet<QString> &ancestors, bool top)
{
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (ancestors.contains(canonical))
        return true;
    ancestors.insert(canonical);
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The config file belongs to the application data folder, not to the data; a
        // stale copy must never overwrite the real one before the switch has succeeded.
        if (top && entry.fileName() == configFileName())
            continue;
        // The lock belongs to the process holding the folder, not to the data.
        if (top && entry.fileName() == QLatin1String(InstanceLock::fileName))
            continue;
        const QString resolved = entry.canonicalFilePath();
        if (!resolved.isEmpty() && contains(target, resolved))
            continue;
        const QString copy = destination + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (!ensureDirectory(copy) || !copyTree(entry.filePath(), copy, target, ancestors, false))
                return false;
        } else if (!entry.isFile() || !copyFileAtomically(entry.filePath(), copy)) {
            return false;
        }
    }
    ancestors.remove(canonical);
    return true;
}

bool switchMode(StorageContext &context, StorageMode target)
{
    if (context.settledMode() == target)
        return true;
    const std::optional<QString> source = resolveWorkingDir(context);
    if (!source)
        return false;
    const QString destination = workingDirFor(context.roots(), target);
    if (destination.isEmpty() || !ensureDirectory(destination))
        return false;
    const QString sourceCanonical = QFileInfo(*source).canonicalFilePath();
    const QString destinationCanonical = QFileInfo(destination).canonicalFilePath();
    if (sourceCanonical.isEmpty() || destinationCanonical.isEmpty() ||
        contains(sourceCanonical, destinationCanonical) || contains(destinationCanonical, sourceCanonical))
        return false;

    // Another QuillBay working in the destination would lose its saves to ours. The source
    // stays locked until the switch has taken effect, so no failure lets another one in there.
    InstanceLock &lock = context.instanceLock();
    InstanceLock destinationLock;
    if (!lock.lockedDir().isEmpty() &&
        destinationLock.acquire(destination) == InstanceLock::Result::heldElsewhere)
        return false;

    QSet<QString> ancestors;
    if (!copyTree(*source, destination, destinationCanonical, ancestors, true))
        return false;

    const QString configDir = context.roots().appDataDir;
    const QByteArray config = compactObject({{QStringLiteral("storageMode"), storageModeName(target)}});
    if (configDir.isEmpty() || !ensureDirectory(configDir) ||
        !writeFileAndRename(configDir + u'/' + configFileName(), config))
        return false;
    // Once the rename is done the next start uses target, so target is what took effect,
    // even if the folder entry could not be flushed.
    context.setActiveMode(target);
    if (!destinationLock.lockedDir().isEmpty()) {
        lock.takeOver(destinationLock);
        context.notifyWorkingDirLocked(lock.lockedDir());
    }
    [[maybe_unused]] const bool synced =
        context.passesFault(SaveStep::syncConfigDir) && syncDirectory(configDir);
    return true;
}

// The content of a file the user chose, read as a collection.
DocumentRead readChosenDocument(const QString &path)
{
    DocumentRead read{true, std::nullopt, {}};
    const QFileInfo info(path);
    if (!info.exists()) {
        read.reason = QStringLiteral("the file does not exist");
        return read;
    }
    // Anything but a regular file (a folder, a pipe) is no backup.
    if (!info.isFile())
        return read;
    if (std::optional<QByteArray> bytes = readRegularFile(path, read.reason))
        read.document = AppData::fromJson(std::move(*bytes));
    return read;
}

// Writes data as name into the working directory's "backups" folder. The path, or empty.
std::optional<QString> writeIntoBackups(StorageContext &context, const QString &name, const AppData &data)
{
    const std::optional<QString> dir = resolveWorkingDir(context);
    if (!dir)
        return std::nullopt;
    const QString folder = *dir + QStringLiteral("/backups");
    const QString path = folder + u'/' + name;
    if (!ensureDirectory(folder) || !writeFileAtomically(path, data.toJson()))
        return std::nullopt;
    return path;
}

} // namespace

StorageService::StorageService(StorageContext &context) : m_context(context) {}

QFuture<std::optional<QString>> StorageService::getWorkingDir()
{
    return m_context.executor().run([&context = m_context] { return resolveWorkingDir(context); });
}

StorageMode StorageService::activeStorageMode() const
{
    return m_context.activeMode();
}

QFuture<std::optional<AppData>> StorageService::loadData()
{
    return m_context.executor().run([&context = m_context] { return loadDocument(context).document; });
}

QFuture<LoadResult> StorageService::loadDataReporting()
{
    return m_context.executor().run([&context = m_context] { return loadDocument(context); });
}

QFuture<std::optional<QString>> StorageService::keepUnsavedCopy(AppData data)
{
    return m_context.executor().run([&context = m_context, data = std::move(data)] {
        return writeIntoBackups(
            context, QStringLiteral("quillbay_unsaved_%1.json").arg(QDateTime::currentMSecsSinceEpoch()),
            data);
    });
}

QFuture<bool> StorageService::saveData(AppData data)
{
    return m_context.executor().run(
        [&context = m_context, data = std::move(data)] { return saveDocument(context, data).succeeded; });
}

QFuture<WriteResult> StorageService::writeData(AppData data)
{
    return m_context.executor().run(
        [&context = m_context, data = std::move(data)] { return saveDocument(context, data); });
}

QFuture<std::optional<QJsonObject>> StorageService::loadSettings()
{
    return m_context.executor().run([&context = m_context]() -> std::optional<QJsonObject> {
        const std::optional<QJsonDocument> document = readSmallFile(context, settingsFileName());
        if (!document || !document->isObject())
            return std::nullopt;
        return document->object();
    });
}

QFuture<bool> StorageService::saveSettings(JsonTextMembers members)
{
    return m_context.executor().run([&context = m_context, members = std::move(members)] {
        return writeSmallFile(context, settingsFileName(), members);
    });
}

QFuture<std::optional<QString>> StorageService::loadThemeMode()
{
    return m_context.executor().run([&context = m_context] {
        return readTextMember(context, themeFileName(), QStringLiteral("themeMode"));
    });
}

QFuture<bool> StorageService::saveThemeMode(QString mode)
{
    return m_context.executor().run([&context = m_context, mode = std::move(mode)] {
        return writeSmallFile(context, themeFileName(), {{QStringLiteral("themeMode"), mode}});
    });
}

QFuture<std::optional<QString>> StorageService::loadLanguage()
{
    return m_context.executor().run([&context = m_context] {
        return readTextMember(context, languageFileName(), QStringLiteral("language"));
    });
}

QFuture<bool> StorageService::saveLanguage(QString language)
{
    return m_context.executor().run([&context = m_context, language = std::move(language)] {
        return writeSmallFile(context, languageFileName(), {{QStringLiteral("language"), language}});
    });
}

QFuture<bool> StorageService::openWorkingFolderInExplorer()
{
    // The directory is resolved in queue order; the file manager is started from there and
    // runs off the executor, so later file work does not wait for it.
    SystemLauncher &launcher = m_context.launcher();
    return m_context.executor()
        .run([&context = m_context] { return resolveWorkingDir(context); })
        .then([&launcher](const std::optional<QString> &dir) {
            return dir ? launcher.openFolder(*dir) : QtFuture::makeReadyFuture(false);
        })
        .unwrap();
}

QFuture<bool> StorageService::switchStorageMode(StorageMode target)
{
    return m_context.executor().run([&context = m_context, target] { return switchMode(context, target); });
}

QFuture<ExportResult> StorageService::exportDataReporting(AppData data)
{
    const std::optional<QString> path = m_context.dialogs().saveFile(
        QStringLiteral("QuillBay Data Export"),
        QStringLiteral("quillbay_backup_%1.json").arg(QDateTime::currentMSecsSinceEpoch()),
        QStringLiteral("json"));
    if (!path || path->isEmpty())
        return QtFuture::makeReadyFuture(ExportResult{});
    return m_context.executor().run([path = *path, data = std::move(data)] {
        const QString reason = writeChosenFile(path, data.toJson());
        return ExportResult{reason.isEmpty() ? ExportStatus::exported : ExportStatus::failed, path, reason};
    });
}

QFuture<std::optional<QString>> StorageService::exportData(AppData data)
{
    return exportDataReporting(std::move(data)).then([](const ExportResult &result) {
        return result.exportedPath();
    });
}

QFuture<DocumentRead> StorageService::importDataReporting()
{
    const std::optional<QString> path =
        m_context.dialogs().openFile(QStringLiteral("Select QuillBay Backup JSON"), QStringLiteral("json"));
    if (!path || path->isEmpty())
        return QtFuture::makeReadyFuture(DocumentRead{});
    return m_context.executor().run([path = *path] { return readChosenDocument(path); });
}

QFuture<std::optional<AppData>> StorageService::importData()
{
    return importDataReporting().then([](const DocumentRead &read) { return read.document; });
}

QFuture<std::optional<QString>> StorageService::keepBeforeImportCopy(AppData data)
{
    return m_context.executor().run([&context = m_context, data = std::move(data)] {
        const QDateTime now = QDateTime::currentDateTime();
        return writeIntoBackups(context,
                                QStringLiteral("quillbay_backup_%1_before_import_%2.json")
                                    .arg(now.date().toString(QStringLiteral("yyyy-MM-dd")))
                                    .arg(now.toMSecsSinceEpoch()),
                                data);
    });
}

QFuture<void> StorageService::performDailyBackup(AppData data)
{
    return m_context.executor().run(
        [&context = m_context, data = std::move(data)] { backUpDocument(context, data); });
}

} // namespace qb
