/*
 * Answers trash and lock queries about folders from id sets filled in one pass at construction. It
 * also converts folder passwords held in the clear into digests. A FolderStates copies only ids,
 * so it reflects the folders and unlocked ids it was built from and must be rebuilt after either
 * changes. The static digest helpers work in two steps: withDigests on a copy, which is slow, then
 * takeDigests into the live list.
 */
#include "core/state/folder_states.h"

#include "core/services/password_digest.h"

#include <algorithm>

namespace qb {

namespace {

// Below this many folder ids a linear scan beats hashing each note's folder id.
constexpr qsizetype linearScanLimit = 16;

// True when a password is set and is not already a digest.
bool isPlain(const std::optional<QString> &password)
{
    return password && !passwordDigest::isDigest(*password);
}

} // namespace

void FolderStates::IdSet::insert(const QString &id)
{
    // Duplicates are skipped. The list holds every id; the 16th id builds the hash set from all
    // 16, and from the 17th on each id goes into both.
    if (contains(id))
        return;
    m_ids.append(id);
    if (m_ids.size() > linearScanLimit)
        m_hashed.insert(id);
    else if (m_ids.size() == linearScanLimit)
        m_hashed = QSet<QString>(m_ids.cbegin(), m_ids.cend());
}

bool FolderStates::IdSet::contains(const QString &id) const
{
    // From 16 ids on, lookups use only the hash set, which insert keeps complete.
    if (m_ids.size() >= linearScanLimit)
        return m_hashed.contains(id);
    // Ids are random: the first character settles most comparisons without a call.
    const QChar first = id.isEmpty() ? QChar() : id.front();
    return std::any_of(m_ids.cbegin(), m_ids.cend(), [&](const QString &known) {
        return known.size() == id.size() && (id.isEmpty() || known.front() == first) && known == id;
    });
}

FolderStates::FolderStates(const QList<Folder> &folders, const QSet<QString> &unlockedFolderIds)
{
    IdSet seen;
    for (const Folder &folder : folders) {
        // Every folder with the id counts for the trash, duplicates included, but the lock below
        // uses only an id's first folder.
        if (folder.isDeleted())
            m_trashed.insert(folder.id());
        if (seen.contains(folder.id()))
            continue;
        seen.insert(folder.id());
        if (folder.isProtected() && !unlockedFolderIds.contains(folder.id()))
            m_locked.insert(folder.id());
    }
}

bool FolderStates::isTrashed(const QString &folderId) const
{
    return !m_trashed.isEmpty() && m_trashed.contains(folderId);
}

bool FolderStates::isLocked(const QString &folderId) const
{
    // The empty check skips hashing when nothing is locked, and a pseudo view is never locked even
    // if a folder bears its id.
    return !m_locked.isEmpty() && !isPseudoView(folderId) && m_locked.contains(folderId);
}

bool FolderStates::isInTrash(const Note &note) const
{
    return note.isDeleted() || isTrashed(note.folderId());
}

bool FolderStates::hasPlainPassword(const QList<Folder> &folders)
{
    return std::any_of(folders.cbegin(), folders.cend(),
                       [](const Folder &folder) { return isPlain(folder.password()); });
}

QList<Folder> FolderStates::withDigests(QList<Folder> folders)
{
    for (Folder &folder : folders) {
        if (!isPlain(folder.password()))
            continue;
        const QString digest = passwordDigest::create(*folder.password());
        if (!digest.isEmpty())
            folder.setPassword(digest);
    }
    return folders;
}

void FolderStates::takeDigests(QList<Folder> &target, const QList<Folder> &digested)
{
    for (Folder &folder : target) {
        if (!isPlain(folder.password()))
            continue;
        for (const Folder &done : digested) {
            if (done.id() == folder.id() && done.password() && passwordDigest::isDigest(*done.password())) {
                folder.setPassword(done.password());
                break;
            }
        }
    }
}

} // namespace qb
