/*
 * Implements FileDialogs with QFileDialog. Each dialog starts in the Documents folder, falling
 * back to the home folder, and is parented by dialogParent. A cancelled or empty choice becomes
 * nothing through chosen, so callers get either a non-empty path or no value.
 */
#include "ui/dialogs/native_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace qb {

namespace {

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // QStandardPaths returns an empty string when it cannot determine the location, hence the
    // fallback.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

std::optional<QString> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

NativeFileDialogs::NativeFileDialogs(QWidget *dialogParent) : m_parent(dialogParent) {}

QString NativeFileDialogs::filterFor(const QString &extension)
{
    // A whole filter ("Images (*.png,*.jpg)"): the dialog separates its patterns by spaces.
    if (extension.contains(u'('))
        return QString(extension).replace(u',', u' ');
    // Examples: "json" gives "JSON (*.json)" and "" gives "All files (*)".
    if (extension.isEmpty())
        return QStringLiteral("All files (*)");
    return QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
}

std::optional<QString> NativeFileDialogs::saveFile(const QString &title, const QString &proposedName,
                                                   const QString &extension)
{
    const QString proposed = QDir(documentsFolder()).filePath(proposedName);
    QFileDialog dialog(dialogParent(), title, proposed, filterFor(extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the extension itself, before it asks whether to replace a file, so
    // the question is about the file that will really be written.
    if (!extension.isEmpty() && !extension.contains(u'('))
        dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // value(0) yields an empty string when nothing is selected, and chosen turns that into
    // nothing.
    return chosen(dialog.selectedFiles().value(0));
}

std::optional<QString> NativeFileDialogs::openFile(const QString &title, const QString &extension)
{
    return chosen(
        QFileDialog::getOpenFileName(dialogParent(), title, documentsFolder(), filterFor(extension)));
}

std::optional<QString> NativeFileDialogs::openFolder(const QString &title)
{
    return chosen(QFileDialog::getExistingDirectory(dialogParent(), title, documentsFolder()));
}

QWidget *NativeFileDialogs::dialogParent() const
{
    // The QPointer reads null once the set parent has been destroyed, so the active window is used
    // instead; that window may itself be null.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

} // namespace qb
