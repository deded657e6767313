#pragma once

#include "qb_test/fakes.h"

#include "core/storage/storage_context.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// Lets every queued file operation and the continuations it posts to this thread run
// (a few rounds: a load may queue another operation from its continuation).
inline void settle(StorageFixture &fixture)
{
    for (int round = 0; round < 4; ++round) {
        fixture.context->executor().waitForIdle();
        QCoreApplication::processEvents();
    }
}

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qb::test
