#pragma once

#include "core/model/folder.h"
#include "core/model/note.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qb {

// The ids of the views that are no folder.
inline const QString allView = QStringLiteral("all");
inline const QString favoritesView = QStringLiteral("favorites");
inline const QString trashView = QStringLiteral("trash");

inline bool isPseudoView(const QString &id)
{
    return id == allView || id == favoritesView || id == trashView;
}

// The trash and lock rules of the folders, gathered in one pass over the folder list, and
// the conversion of clear passwords from older files. Every view and operation of the note
// store asks here.
class FolderStates
{
public:
    FolderStates(const QList<Folder> &folders, const QSet<QString> &unlockedFolderIds);

    // Some folder with this id is in the trash.
    bool isTrashed(const QString &folderId) const;
    // The first folder with this id is protected and not unlocked. False for the pseudo
    // views and for ids that name no folder.
    bool isLocked(const QString &folderId) const;
    // The note's own flag is set, or its folder is in the trash.
    bool isInTrash(const Note &note) const;

    // Whether a folder still holds a password in the clear, as older files did.
    static bool hasPlainPassword(const QList<Folder> &folders);
    // The folders with every clear password replaced by its digest (slow: a worker thread).
    // A digest that cannot be made leaves the clear value, never an empty secret.
    static QList<Folder> withDigests(QList<Folder> folders);
    // Takes the digests made by withDigests into target, by id, only where the clear value
    // is still in place.
    static void takeDigests(QList<Folder> &target, const QList<Folder> &digested);

private:
    // A set of folder ids tuned for the handful of folders a collection has.
    class IdSet
    {
    public:
        void insert(const QString &id);
        bool contains(const QString &id) const;
        bool isEmpty() const { return m_ids.isEmpty(); }

    private:
        QStringList m_ids;
        QSet<QString> m_hashed;
    };

    IdSet m_trashed;
    IdSet m_locked;
};

} // namespace qb
