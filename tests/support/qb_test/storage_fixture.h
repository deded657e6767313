#pragma once

#include "qb_test/fakes.h"

#include "core/storage/storage_context.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace qb::test {

// A storage context on temporary folders with fake platform seams.
// Working directory in portable mode: <tmp>/exe/data; appData mode: <tmp>/appdata.
struct StorageFixture
{
    StorageFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        roots.appDataDir = dir.filePath(QStringLiteral("appdata"));
        roots.executableDir = dir.filePath(QStringLiteral("exe"));
        QDir().mkpath(roots.appDataDir);
        QDir().mkpath(roots.executableDir);
        context = std::make_unique<StorageContext>(roots, launcher, dialogs);
    }

    QString portableDir() const { return roots.executableDir + QStringLiteral("/data"); }
    QString appDataDir() const { return roots.appDataDir; }
    QString dataFile() const { return portableDir() + QStringLiteral("/quillbay_data.json"); }

    QTemporaryDir dir;
    StorageRoots roots;
    FakeLauncher launcher;
    FakeFileDialogs dialogs;
    std::unique_ptr<StorageContext> context;
};

} // namespace qb::test
