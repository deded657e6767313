/*
 * Converts between local paths and file URIs, with Windows drive letters and UNC hosts handled by
 * hand, and opens link targets with the system. Web and mail addresses go straight to the
 * launcher. A local target is first examined on the serial executor, then opened on the context's
 * thread. A program is opened only if confirmRun agrees, and a failed open retries the target text
 * as a URL.
 */
#include "core/services/link_service.h"

#include <QFileInfo>
#include <QUrl>

namespace qb {

namespace {

bool hasDriveLetter(QStringView path)
{
    // Only an ASCII letter followed by a colon counts, as in "C:".
    return path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 0x80 && path[1] == u':';
}

// Opening one of these on Windows runs it.
bool hasWindowsProgramExtension(const QString &path)
{
    static const QStringList extensions{
        QStringLiteral(".exe"), QStringLiteral(".bat"), QStringLiteral(".cmd"), QStringLiteral(".com"),
        QStringLiteral(".ps1"), QStringLiteral(".vbs"), QStringLiteral(".js"),  QStringLiteral(".msi"),
        QStringLiteral(".lnk"), QStringLiteral(".scr")};
    // Windows ignores trailing dots and spaces in names, so "run.exe." still runs.
    QString name = path;
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    for (const QString &extension : extensions) {
        // Matching ignores case, so "RUN.EXE" counts as a program.
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString fileUriFromPath(const QString &path, LaunchPlatform platform)
{
    // Outside Windows, Qt's own local-file conversion is used unchanged.
    if (platform != LaunchPlatform::windows)
        return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    if (slashed.startsWith(u"//")) {
        const qsizetype hostEnd = slashed.indexOf(u'/', 2);
        // "//server/share/a" gives host "server" and path "/share/a"; a bare "//server" gets the
        // path "/".
        url.setHost(slashed.mid(2, hostEnd < 0 ? -1 : hostEnd - 2));
        url.setPath(hostEnd < 0 ? QStringLiteral("/") : slashed.mid(hostEnd));
    } else {
        url.setHost(QString());
        url.setPath(hasDriveLetter(slashed) ? u'/' + slashed : slashed);
    }
    return QString::fromUtf8(url.toEncoded());
}

QString localPathFromFileUri(const QString &uri, LaunchPlatform platform)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"file", Qt::CaseInsensitive) != 0)
        return {};
    if (platform != LaunchPlatform::windows)
        return url.toLocalFile();
    QString path = url.path(QUrl::FullyDecoded);
    // Undoes that leading slash, turning "/C:/A" into "C:/A" before separators become backslashes.
    if (path.size() >= 3 && path[0] == u'/' && hasDriveLetter(QStringView(path).mid(1)))
        path.remove(0, 1);
    path.replace(u'/', u'\\');
    // A host becomes the server part of a UNC path, as in "\\server\share\a".
    if (!url.host().isEmpty())
        path = QStringLiteral("\\\\") + url.host() + path;
    return path;
}

QString localPathForLinkTarget(const QString &target, LaunchPlatform platform)
{
    QString path;
    if (target.startsWith(u"file:///")) {
        path = localPathFromFileUri(target, platform);
        if (path.isEmpty())
            path = target.mid(8);
    } else if (target.startsWith(u"file://")) {
        // The two-slash form is not decoded either; both prefixes match case-sensitively.
        path = target.mid(7);
    } else {
        path = target;
    }
    if (platform == LaunchPlatform::windows)
        path.replace(u'/', u'\\');
    return path;
}

bool isExecutableTarget(const QString &path, LaunchPlatform platform)
{
    if (platform == LaunchPlatform::windows)
        return hasWindowsProgramExtension(path);
    const QFileInfo info(path);
    // Outside Windows, a folder or a missing path is never executable.
    return info.isFile() && info.isExecutable();
}

namespace {

struct LocalTarget
{
    QString path;
    bool isDir = false;
    bool executable = false;
};

} // namespace

QFuture<bool> LinkService::openUrlOrPath(SerialExecutor &files, SystemLauncher &launcher,
                                         const QString &target, QObject *context,
                                         const ConfirmRun &confirmRun)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return QtFuture::makeReadyFuture(false);
    // These prefixes match case-sensitively; any other text is treated as a local path.
    if (trimmed.startsWith(u"http://") || trimmed.startsWith(u"https://") || trimmed.startsWith(u"mailto:"))
        return launcher.openUrl(QUrl(trimmed, QUrl::TolerantMode));
    const LaunchPlatform platform = currentLaunchPlatform();
    const QString path = localPathForLinkTarget(trimmed, platform);
    // Looking at the target can stall (a network share that is gone), so not on the caller's
    // thread.
    return files
        .run([path, platform] {
            const QFileInfo info(path);
            LocalTarget local{info.absoluteFilePath(), info.isDir(), false};
            // Folders skip the executable check.
            local.executable = !local.isDir && isExecutableTarget(local.path, platform);
            return local;
        })
        .then(context,
              [&launcher, trimmed, confirmRun](const LocalTarget &local) {
                  // A program the user declined to run must not start through the fallback below.
                  if (local.executable && !(confirmRun && confirmRun(local.path)))
                      return QtFuture::makeReadyFuture(false);
                  QFuture<bool> opened =
                      local.isDir ? launcher.openFolder(local.path) : launcher.openFile(local.path);
                  // When the path could not be opened, the target as written gets one more try.
                  return opened
                      .then([&launcher, trimmed](bool started) {
                          // launcher is captured by reference in both continuations, so it must
                          // outlive the returned future.
                          return started ? QtFuture::makeReadyFuture(true)
                                         : launcher.openUrl(QUrl(trimmed, QUrl::TolerantMode));
                      })
                      .unwrap();
              })
        .unwrap();
}

} // namespace qb
