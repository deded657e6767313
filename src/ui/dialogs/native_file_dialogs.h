#pragma once

#include "core/storage/file_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace qb {

// The platform's file dialogs, opened in the user's Documents folder and modal to the
// dialog parent (the active window when none is set). Nothing is returned on cancel.
class NativeFileDialogs final : public FileDialogs
{
public:
    explicit NativeFileDialogs(QWidget *dialogParent = nullptr);

    void setDialogParent(QWidget *parent) { m_parent = parent; }

    // A file name without an extension gets the requested one.
    std::optional<QString> saveFile(const QString &title, const QString &proposedName,
                                    const QString &extension) override;
    std::optional<QString> openFile(const QString &title, const QString &extension) override;
    std::optional<QString> openFolder(const QString &title) override;

    // "JSON (*.json)" for "json"; a whole filter ("Images (*.png,*.jpg)") as the dialog needs it.
    static QString filterFor(const QString &extension);

private:
    QWidget *dialogParent() const;

    QPointer<QWidget> m_parent;
};

} // namespace qb
