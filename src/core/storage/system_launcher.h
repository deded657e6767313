#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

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

} // namespace qb
