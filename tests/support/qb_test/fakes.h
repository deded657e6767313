/*
 * Test doubles for SystemLauncher and FileDialogs that record each request in public lists instead
 * of touching the system. The launcher hands back an already finished future holding its result
 * field, so a caller that awaits it goes on at once. Each dialog hands back nextAnswer and clears
 * it, so one prepared answer serves a single dialog. Tests set result or nextAnswer before acting
 * and inspect the lists afterwards.
 */
#pragma once

#include "core/storage/file_dialogs.h"
#include "core/storage/system_launcher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QFuture>

#include <optional>

namespace qb::test {

// Records what would have been opened with the system.
class FakeLauncher final : public SystemLauncher
{
public:
    QFuture<bool> openFolder(const QString &path) override
    {
        openedFolders << path;
        // result is read when the call is made, so changing it later does not alter futures
        // already returned.
        return QtFuture::makeReadyFuture(result);
    }
    QFuture<bool> openFile(const QString &path) override
    {
        openedFiles << path;
        return QtFuture::makeReadyFuture(result);
    }
    QFuture<bool> openUrl(const QUrl &url) override
    {
        openedUrls << url;
        return QtFuture::makeReadyFuture(result);
    }

    QStringList openedFolders;
    QStringList openedFiles;
    QList<QUrl> openedUrls;
    // Defaults to success; set it to false to make every later open report failure.
    bool result = true;
};

// Answers file dialogs with prepared paths and records what was asked.
class FakeFileDialogs final : public FileDialogs
{
public:
    // One entry per dialog call, in call order; fields that a kind does not take are left empty.
    struct Request
    {
        QString kind; // "save", "open" or "folder"
        QString title;
        QString proposedName;
        QString extension;
    };

    std::optional<QString> saveFile(const QString &title, const QString &proposedName,
                                    const QString &extension) override
    {
        requests.append({QStringLiteral("save"), title, proposedName, extension});
        // Returns the prepared answer and resets it to nullopt, so a second dialog with no new
        // answer behaves as a cancel.
        return std::exchange(nextAnswer, std::nullopt);
    }
    std::optional<QString> openFile(const QString &title, const QString &extension) override
    {
        requests.append({QStringLiteral("open"), title, QString(), extension});
        return std::exchange(nextAnswer, std::nullopt);
    }
    std::optional<QString> openFolder(const QString &title) override
    {
        requests.append({QStringLiteral("folder"), title, QString(), QString()});
        return std::exchange(nextAnswer, std::nullopt);
    }

    // The path the next dialog returns; empty means the user cancels.
    std::optional<QString> nextAnswer;
    QList<Request> requests;
};

} // namespace qb::test
