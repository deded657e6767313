/*
 * Builds and runs the operating-system commands that open a folder, a file or an address.
 * launchCommandFor checks a target and turns it into one program with a single argument.
 * runCommand starts that program with QProcess on the application's thread and settles a shared
 * promise when the process ends or cannot start. PlatformLauncher first checks the target on the
 * disk, then builds the command for the platform this build runs on. On Windows, files and
 * addresses go through ShellExecuteW on a pool thread instead, and a refused target gives a future
 * that is already false.
 */
#include "core/storage/system_launcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QMetaObject>
#include <QProcess>
#include <QPromise>

#include <memory>

#ifdef Q_OS_WIN
#include <QtConcurrent/QtConcurrentRun>

// windows.h first: the other two build on it.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#endif

namespace qb {

namespace {

// True only for paths that the launched program cannot take as relative or as an option; off
// Windows a leading slash is required, so "-x" and "dir/x" are refused.
bool isAbsoluteFor(const QString &path, LaunchPlatform platform)
{
    if (platform != LaunchPlatform::windows)
        return path.startsWith(u'/');
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    // "C:\…" or a network path "\\server\share…"; never a drive-relative "C:x" or "\x".
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 0x80 && path.at(1) == u':' &&
        isSeparator(path.at(2)))
        return true;
    // A network path needs two separators followed by a non-separator: "\\server" passes, while
    // "\\\x" and "\x" fail; the drive form above needs an ASCII letter, a colon and a separator.
    return path.size() >= 3 && isSeparator(path.at(0)) && isSeparator(path.at(1)) && !isSeparator(path.at(2));
}

QString nativePath(const QString &path, LaunchPlatform platform)
{
    if (platform != LaunchPlatform::windows)
        return path;
    QString native = path;
    // On Windows the path is passed with backslashes, so "C:/Users/a" becomes "C:\Users\a".
    native.replace(u'/', u'\\');
    return native;
}

QString programFor(LaunchPlatform platform)
{
    switch (platform) {
    case LaunchPlatform::windows:
        return QStringLiteral("explorer.exe");
    case LaunchPlatform::macos:
        return QStringLiteral("open");
    case LaunchPlatform::freedesktop:
        break;
    }
    // Reached for freedesktop, and for any value the switch does not list.
    return QStringLiteral("xdg-open");
}

bool isAllowedUrl(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("mailto"), QStringLiteral("file")};
    // Relative URLs and any scheme other than these four are refused, so a bare "example.org" or a
    // "javascript:" address yields no command.
    return url.isValid() && !url.isRelative() && schemes.contains(url.scheme());
}

QFuture<bool> launch(const std::optional<LaunchCommand> &command)
{
    // A refused target gives a future already finished with false, and no process is started.
    if (!command)
        return QtFuture::makeReadyFuture(false);
    return runCommand(*command);
}

#ifdef Q_OS_WIN
// Files and addresses open through the shell's "open" verb: the target stays one literal
// argument that no command interpreter ever parses.
QFuture<bool> shellOpen(const std::optional<LaunchCommand> &command)
{
    // ShellExecuteW opens a single target, so a command with any other number of arguments is
    // refused.
    if (!command || command->arguments.size() != 1)
        return QtFuture::makeReadyFuture(false);
    return QtConcurrent::run([target = command->arguments.first()] {
        // COM is set up on the pool thread for the shell call, and CoUninitialize runs only when
        // this initialisation succeeded, which keeps the two calls balanced.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
            nullptr, L"open", reinterpret_cast<LPCWSTR>(target.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
        if (SUCCEEDED(com))
            CoUninitialize();
        // ShellExecuteW returns a value above 32 on success and an error code of 32 or less on
        // failure.
        return result > 32;
    });
}
#endif

} // namespace

std::optional<LaunchCommand> launchCommandFor(LaunchKind kind, const QString &target, LaunchPlatform platform)
{
    if (kind == LaunchKind::url) {
        // Tolerant parsing accepts loose input such as unencoded spaces, and toEncoded below
        // writes the address back in its encoded form.
        const QUrl url(target, QUrl::TolerantMode);
        if (!isAllowedUrl(url))
            return std::nullopt;
        // The encoded form starts with the scheme, so it can never pass for an option.
        return LaunchCommand{programFor(platform), {QString::fromLatin1(url.toEncoded())}};
    }
    // Folder and file paths must be absolute for the given platform and contain no NUL character;
    // whether they exist is not checked here.
    if (!isAbsoluteFor(target, platform) || target.contains(QChar(u'\0')))
        return std::nullopt;
    return LaunchCommand{programFor(platform), {nativePath(target, platform)}};
}

QFuture<bool> runCommand(const LaunchCommand &command)
{
    // The promise is shared because the queued lambda and the process's signal handlers complete
    // it after this function has returned.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to watch the process, so the future
    // finishes with false at once.
    if (!app) {
        promise->addResult(false);
        promise->finish();
        return future;
    }
    // The process lives on the application's thread and is waited for through its
    // signals, so no thread is held while it runs, however long that is.
    QMetaObject::invokeMethod(app, [app, promise, command] {
        // The process is parented to the application so it outlives the lambda; settle frees it
        // with deleteLater.
        auto *process = new QProcess(app);
        process->setProgram(command.program);
        process->setArguments(command.arguments);
        // Both output streams go to the null device, so nothing the program prints is kept.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        const auto settle = [promise, process](bool started) {
            // Only the first signal settles the future, and any signal after that is ignored.
            if (promise->future().isFinished())
                return;
            promise->addResult(started);
            promise->finish();
            process->deleteLater();
        };
        // Any end counts as true, whatever the exit code or exit status.
        QObject::connect(process, &QProcess::finished, process, [settle] { settle(true); });
        QObject::connect(process, &QProcess::errorOccurred, process, [settle](QProcess::ProcessError error) {
            // Other errors, such as a crash, are followed by finished, which settles the future;
            // only a failed start never reaches finished.
            if (error == QProcess::FailedToStart)
                settle(false);
        });
        process->start();
    });
    return future;
}

LaunchPlatform currentLaunchPlatform()
{
#if defined(Q_OS_WIN)
    return LaunchPlatform::windows;
#elif defined(Q_OS_MACOS)
    return LaunchPlatform::macos;
#else
    return LaunchPlatform::freedesktop;
#endif
}

QFuture<bool> PlatformLauncher::openFolder(const QString &path)
{
    // A path that is not an existing directory is refused before any command is built.
    if (!QFileInfo(path).isDir())
        return QtFuture::makeReadyFuture(false);
    return launch(launchCommandFor(LaunchKind::folder, path, currentLaunchPlatform()));
}

QFuture<bool> PlatformLauncher::openFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QtFuture::makeReadyFuture(false);
#ifdef Q_OS_WIN
    // On Windows a file opens through the shell's "open" verb, so the default application for its
    // type is used rather than explorer.exe.
    return shellOpen(launchCommandFor(LaunchKind::file, path, currentLaunchPlatform()));
#else
    return launch(launchCommandFor(LaunchKind::file, path, currentLaunchPlatform()));
#endif
}

QFuture<bool> PlatformLauncher::openUrl(const QUrl &url)
{
    // The URL is turned back into text so launchCommandFor parses and checks it like any other
    // target.
    const auto command =
        launchCommandFor(LaunchKind::url, QString::fromLatin1(url.toEncoded()), currentLaunchPlatform());
#ifdef Q_OS_WIN
    return shellOpen(command);
#else
    return launch(command);
#endif
}

} // namespace qb
