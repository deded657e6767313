#pragma once

#include "core/storage/serial_executor.h"
#include "core/storage/system_launcher.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace qb {

// File URIs as notes store them: "file", an empty authority, forward slashes and the
// percent-encoding of the file-URI standard. On Windows C:\A\b c.png becomes
// file:///C:/A/b%20c.png and \\server\share\a becomes file://server/share/a.
QString fileUriFromPath(const QString &path, LaunchPlatform platform = currentLaunchPlatform());
// The local path a file URI denotes (percent-decoded, native separators); empty when uri
// is not a readable file URI.
QString localPathFromFileUri(const QString &uri, LaunchPlatform platform = currentLaunchPlatform());

// The local path a link target names: a file URI decoded, "file://" dropped from the
// two-slash form, anything else as written; backslashes throughout on Windows.
QString localPathForLinkTarget(const QString &target, LaunchPlatform platform = currentLaunchPlatform());

// Whether opening path with the system would run it as a program: a file with the
// executable bit outside Windows; a program or script extension on Windows.
bool isExecutableTarget(const QString &path, LaunchPlatform platform = currentLaunchPlatform());

// Asked before a program is handed to the system; true lets it run.
using ConfirmRun = std::function<bool(const QString &path)>;

// Opens link targets with the operating system. No state of its own.
class LinkService
{
public:
    // Web and mail addresses open with their default application, folders in the file
    // manager, files with the application for their type; a program runs only after
    // confirmRun agreed. A local target is looked at on files, and confirmRun and the
    // launcher are called on context's thread. True when an opening command was started;
    // completes on the launcher's terms (never waits on the interface thread).
    static QFuture<bool> openUrlOrPath(SerialExecutor &files, SystemLauncher &launcher, const QString &target,
                                       QObject *context, const ConfirmRun &confirmRun);
};

} // namespace qb
