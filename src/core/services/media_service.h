#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace qb {

class StorageContext;

// Stores inserted images in the working directory's "media" folder and hands image files
// to the operating system. No state of its own; file work runs on the storage executor.
class MediaService
{
public:
    // Copies file into the media folder as "img_" + milliseconds + extension and returns
    // the copy's absolute path; nothing on any failure. The copy is written under a
    // temporary name and renamed, so a failed copy leaves no partial image behind.
    static QFuture<std::optional<QString>> saveImageFile(StorageContext &context, const QString &file);

    // Hands path to the system's default application; failures are ignored.
    static void openInSystemViewer(StorageContext &context, const QString &path);

    // The extension a stored copy keeps: the chosen name's part from its last dot, case
    // kept, unless that dot starts the name; ".png" otherwise.
    static QString imageExtension(const QString &path);
    // "img_" + ms + extension, or with the next millisecond value that no file in dir
    // takes yet, so two images stored in the same millisecond never replace each other.
    static QString freeImageName(const QString &dir, qint64 ms, const QString &extension);
};

} // namespace qb
