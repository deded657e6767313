#pragma once

#include <QString>

#include <optional>

namespace qb {

// Native file dialogs, behind a seam so tests answer them. Called on the interface
// thread; each returns the chosen path, or nothing when the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // extension without the dot, e.g. "json".
    virtual std::optional<QString> saveFile(const QString &title, const QString &proposedName,
                                            const QString &extension) = 0;
    virtual std::optional<QString> openFile(const QString &title, const QString &extension) = 0;
    virtual std::optional<QString> openFolder(const QString &title) = 0;
};

// Every dialog is cancelled: for tools that run the app without a user.
class InertFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &) override { return {}; }
    std::optional<QString> openFolder(const QString &) override { return {}; }
};

} // namespace qb
