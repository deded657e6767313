#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qb {

// Opens things with the operating system: a folder in the file manager, a file with its
// default application, an address in the browser. Always an argument list, never a shell.
class SystemLauncher
{
public:
    virtual ~SystemLauncher() = default;

    // Completes when the file manager process has ended; false when it could not start.
    virtual QFuture<bool> openFolder(const QString &path) = 0;
    virtual QFuture<bool> openFile(const QString &path) = 0;
    virtual QFuture<bool> openUrl(const QUrl &url) = 0;
};

// Windows: explorer.exe with the path as its only argument (and the shell's default
// handler for files and addresses); Linux: xdg-open with the path as its only argument.
class PlatformLauncher final : public SystemLauncher
{
public:
    QFuture<bool> openFolder(const QString &path) override;
    QFuture<bool> openFile(const QString &path) override;
    QFuture<bool> openUrl(const QUrl &url) override;
};

// What a launch opens, and on which system; inputs of launchCommandFor.
enum class LaunchKind
{
    folder,
    file,
    url,
};
enum class LaunchPlatform
{
    windows,
    freedesktop, // Linux and other desktops with xdg-open
    macos,
};

// A program and its argument list, run without a shell.
struct LaunchCommand
{
    QString program;
    QStringList arguments;

    friend bool operator==(const LaunchCommand &, const LaunchCommand &) = default;
};

// The command that opens target on platform. Empty when target is refused: a folder or
// file path that is not absolute for that platform, or an address that is not a valid
// http, https, mailto or file URL. Pure: checks nothing on the disk.
std::optional<LaunchCommand> launchCommandFor(LaunchKind kind, const QString &target,
                                              LaunchPlatform platform);

// Opens nothing and reports that: for tools that run the app without a user, such as the
// screenshot renderer and the benchmarks.
class InertLauncher final : public SystemLauncher
{
public:
    QFuture<bool> openFolder(const QString &) override { return QtFuture::makeReadyFuture(false); }
    QFuture<bool> openFile(const QString &) override { return QtFuture::makeReadyFuture(false); }
    QFuture<bool> openUrl(const QUrl &) override { return QtFuture::makeReadyFuture(false); }
};

// Starts command without a shell. Completes when the process has ended (true) or could not
// be started (false). The process is watched from the application's event loop, so no
// thread waits for it. Any thread.
QFuture<bool> runCommand(const LaunchCommand &command);

// The platform this build runs on.
LaunchPlatform currentLaunchPlatform();

} // namespace qb
