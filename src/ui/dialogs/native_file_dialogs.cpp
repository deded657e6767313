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
    if (extension.isEmpty())
        return QStringLiteral("All files (*)");
    // A whole filter such as "Images (*.png,*.jpg)" is used as given.
    if (extension.contains(u'('))
        return QString(extension).replace(u',', u' ');
    return QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
}

std::optional<QString> NativeFileDialogs::saveFile(const QString &title, const QString &proposedName,
                                                   const QString &extension)
{
    const QString proposed = QDir(documentsFolder()).filePath(proposedName);
    QString path = QFileDialog::getSaveFileName(dialogParent(), title, proposed, filterFor(extension));
    if (!path.isEmpty() && !extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    return chosen(path);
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
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

} // namespace qb
