/*
 * Keeps the folders and notes in memory, derives the views the screens show from them, and saves
 * every change through a write pipeline, either at once or, for typed text, after a delay. Every
 * change goes through _whenIdle: it runs at once when the store is not busy and nothing waits,
 * otherwise it is queued, and _runQueued replays the queue after the load and after each password
 * digest. The filtered and sorted note list is cached and rebuilt when the membership revision,
 * view, query or sort order moves. Each changed() signal bumps that revision, unless a debounced
 * text save asked to keep it. Password digests and checks run on worker threads; their results are
 * applied back on this object's thread.
 */
#include "core/state/note_provider.h"

#include "core/services/password_digest.h"
#include "core/state/deferred_call.h"
#include "core/state/folder_states.h"
#include "core/storage/queued_future.h"
#include "core/storage/storage_context.h"

#include <QStringList>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace qb {

namespace {

// Moves the entry at oldIndex so it lands at newIndex, counted before it is taken out (a
// drop position). False, with entries untouched, when either index is out of range.
bool moveEntry(std::vector<qsizetype> &entries, int oldIndex, int newIndex)
{
    // The index is counted before removal, so a later target shifts down by one. Example: with
    // [a,b,c,d], moving 0 to 3 becomes 2; after taking a out this gives [b,c,a,d], so a lands just
    // before d.
    const int count = int(entries.size());
    if (oldIndex < 0 || oldIndex >= count)
        return false;
    if (oldIndex < newIndex)
        --newIndex;
    // A drop past the end (newIndex == count) is accepted only when the entry comes from before
    // it. Example: 0 to 4 on four entries becomes 3 and gives [b,c,d,a].
    if (newIndex < 0 || newIndex >= count)
        return false;
    const qsizetype moved = entries[std::size_t(oldIndex)];
    entries.erase(entries.begin() + oldIndex);
    entries.insert(entries.begin() + newIndex, moved);
    return true;
}

// A random UUID as text without braces; it serves as the id of every new note and folder.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Sorts positions of notes: pinned notes first in every order, then by order; ties keep
// the note-list order.
void sortNotes(std::vector<qsizetype> &indices, const QList<Note> &notes, NoteSortOrder order)
{
    // The title orders compare the stored search-key title code unit by code unit. Each key keeps
    // a pointer to that title, so sorting copies no strings.
    if (order == NoteSortOrder::titleAsc || order == NoteSortOrder::titleDesc) {
        struct TitleKey
        {
            bool pinned;
            const QString *title;
            qsizetype index;
        };
        std::vector<TitleKey> keyed;
        keyed.reserve(indices.size());
        for (const qsizetype index : indices) {
            const Note &note = notes.at(index);
            keyed.push_back({note.isPinned(), &note.searchKeys().title, index});
        }
        const bool ascending = order == NoteSortOrder::titleAsc;
        // Pinned notes win in both directions; only the title comparison flips for descending. The
        // list index as the last tie-breaker makes the order total, so the unstable std::sort
        // still gives a repeatable result.
        std::sort(keyed.begin(), keyed.end(), [ascending](const TitleKey &a, const TitleKey &b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            const int byTitle = QStringView(*a.title).compare(QStringView(*b.title));
            if (byTitle != 0)
                return ascending ? byTitle < 0 : byTitle > 0;
            return a.index < b.index;
        });
        // The sorted positions are written back into the same vector, which the caller keeps.
        std::transform(keyed.cbegin(), keyed.cend(), indices.begin(),
                       [](const TitleKey &key) { return key.index; });
        return;
    }

    // One ascending numeric key: negated for the newest-first orders, and shifted below
    // every unpinned key for pinned notes (instants of years 0 to 9999 stay far inside).
    constexpr qint64 keyLimit = qint64(1) << 58;
    // After clamping, every key lies within ±2^58. Subtracting 2^60 puts every pinned key between
    // -2^60-2^58 and -2^60+2^58, below any unpinned key and far from qint64 overflow. Example: a
    // pinned note updated at 10^15 µs under updatedAtDesc gets -10^15-2^60; an unpinned note with
    // manual order 0 gets 0.
    constexpr qint64 pinnedShift = qint64(1) << 60;
    std::vector<std::pair<qint64, qsizetype>> keyed;
    keyed.reserve(indices.size());
    for (const qsizetype index : indices) {
        const Note &note = notes.at(index);
        qint64 key = 0;
        switch (order) {
        case NoteSortOrder::manual:
            // Manual order uses the stored order index, smallest first.
            key = note.orderIndex();
            break;
        case NoteSortOrder::updatedAtDesc:
            key = -note.updatedAt().instantMicros();
            break;
        case NoteSortOrder::updatedAtAsc:
            key = note.updatedAt().instantMicros();
            break;
        case NoteSortOrder::createdAtDesc:
            key = -note.createdAt().instantMicros();
            break;
        // Title orders returned above, so this case only keeps the switch complete.
        case NoteSortOrder::titleAsc:
        case NoteSortOrder::titleDesc:
            break;
        }
        key = std::clamp(key, -keyLimit, keyLimit);
        if (note.isPinned())
            key -= pinnedShift;
        keyed.emplace_back(key, index);
    }
    // Pairs compare by key and then by list index, so equal keys keep the note-list order.
    std::sort(keyed.begin(), keyed.end());
    std::transform(keyed.cbegin(), keyed.cend(), indices.begin(), [](const auto &key) { return key.second; });
}

// Whether the note at a comes before the one at b in the order sortNotes gives (a total
// order: ties fall back to the list position).
bool sortsBefore(const QList<Note> &notes, NoteSortOrder order, qsizetype a, qsizetype b)
{
    // Sorting a two-entry vector reuses exactly the rules of sortNotes. Comparing a note with
    // itself gives false, as std::partition_point's predicate needs.
    std::vector<qsizetype> pair{a, b};
    sortNotes(pair, notes, order);
    return a != b && pair.front() == a;
}

// Each UTF-16 literal becomes one line, joined with '\n' and with no trailing newline.
QString joinLines(std::initializer_list<const char16_t *> lines)
{
    QStringList joined;
    for (const char16_t *line : lines)
        joined.append(QString::fromUtf16(line));
    return joined.join(u'\n');
}

// A fresh note, created and changed at the same instant.
NoteInit freshNote(const QString &folderId, const QString &title, const QString &content,
                   const Timestamp &now)
{
    NoteInit init;
    init.id = newId();
    init.folderId = folderId;
    init.title = title;
    init.content = content;
    init.createdAt = now;
    init.updatedAt = now;
    return init;
}

// updatedAt moves too, so trashing counts as a change to the note.
NoteChanges movedToTrash(const Timestamp &now)
{
    NoteChanges changes;
    changes.isDeleted = true;
    changes.deletedAt = std::optional<Timestamp>(now);
    changes.updatedAt = now;
    return changes;
}

Folder defaultFolder(const QString &name, const QString &icon, quint32 color, int orderIndex,
                     const Timestamp &now)
{
    FolderInit init;
    init.id = newId();
    init.name = name;
    init.orderIndex = orderIndex;
    init.iconName = icon;
    init.colorValue = color;
    init.createdAt = now;
    return Folder(init);
}

} // namespace

// When keepsMembership is false, the wrapper below makes the operation invalidate the cached
// filtered view. Callers that pass true must keep that view right themselves.
template <typename T>
QFuture<T> NoteProvider::_whenIdle(std::function<QFuture<T>()> operation, bool keepsMembership)
{
    if (!keepsMembership) {
        // Bumped before the change, as its notification may come only after a write, and
        // after it, as the operation may have read a view before changing the lists.
        operation = [this, operation = std::move(operation)] {
            ++m_membershipRevision;
            QFuture<T> result = operation();
            ++m_membershipRevision;
            return result;
        };
    }
    // The queue check keeps call order: a new operation never overtakes one already waiting, even
    // once the store is no longer busy.
    if (!_isBusy() && m_queued.empty())
        return operation();
    // std::function needs a copyable callable and QPromise cannot be copied, so the promise is
    // shared. The future handed back completes when the queued operation's own future finishes.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    // Starting the promise marks the caller's future as running while the operation still waits in
    // the queue.
    promise->start();
    m_queued.push_back([promise, operation = std::move(operation)] {
        operation().then([promise](QFuture<T> done) { finishWith(*promise, done); });
    });
    return future;
}

// The pipeline is given the storage and a builder that snapshots both lists at the moment each
// write actually happens.
NoteProvider::NoteProvider(StorageContext &context, QObject *parent)
    : QObject(parent), m_storage(context), m_writes(m_storage, [this] { return _buildDocument(); })
{
    // Every write, immediate or debounced, reports back so the auto-save status and last error can
    // be updated.
    connect(&m_writes, &WritePipeline::finished, this, &NoteProvider::_writeFinished);
    // Connected first, so every view sees the revision of the change it is told about.
    connect(this, &NoteProvider::changed, this, [this] {
        // std::exchange reads the flag and clears it in one step. Only the single changed()
        // emitted by _scheduleDebouncedSave keeps the revision; every other changed() invalidates
        // the cached view.
        if (!std::exchange(m_keepsMembership, false))
            ++m_membershipRevision;
    });
    // The load runs without waiting; until it finishes, both lists stay empty.
    _initializeData();
}

NoteProvider::~NoteProvider() = default;

// ---------------------------------------------------------------------------------------
// Views

QList<Note> NoteProvider::notes() const
{
    // Copies of every note that FolderStates does not count as trashed, in stored order. Trash can
    // come from the note's own flag or from its folder's state, so this is not a plain flag test.
    const FolderStates states(m_folders, m_unlockedFolderIds);
    QList<Note> live;
    live.reserve(m_notes.size());
    for (const Note &note : m_notes) {
        if (!states.isInTrash(note))
            live.append(note);
    }
    return live;
}

// Built with the same FolderStates as notes(), so each note falls in exactly one of the two lists.
QList<Note> NoteProvider::trashNotes() const
{
    const FolderStates states(m_folders, m_unlockedFolderIds);
    QList<Note> trashed;
    for (const Note &note : m_notes) {
        if (states.isInTrash(note))
            trashed.append(note);
    }
    return trashed;
}

// Live folders only, in order-index order, with ties in list order.
QList<Folder> NoteProvider::folders() const
{
    QList<Folder> live;
    const std::vector<qsizetype> indices = _liveFolderIndices();
    live.reserve(qsizetype(indices.size()));
    for (const qsizetype index : indices)
        live.append(m_folders.at(index));
    return live;
}

QList<Note> NoteProvider::filteredNotes() const
{
    // The cached index list may be rebuilt here. The notes are copied out, so the result stays
    // valid after later changes.
    const std::vector<qsizetype> &indices = _filteredIndices();
    QList<Note> result;
    result.reserve(qsizetype(indices.size()));
    for (const qsizetype index : indices)
        result.append(m_notes.at(index));
    return result;
}

std::optional<Note> NoteProvider::selectedNote() const
{
    // A selected id can point to a note that no longer exists, or to one in a locked folder. Both
    // give nothing, while the id itself is kept.
    if (!m_selectedNoteId)
        return std::nullopt;
    const qsizetype index = _noteIndex(*m_selectedNoteId);
    if (index < 0 || isFolderLocked(m_notes.at(index).folderId()))
        return std::nullopt;
    return m_notes.at(index);
}

std::optional<Folder> NoteProvider::selectedFolder() const
{
    // Pseudo views have no folder of their own; an id of a removed folder also gives nothing.
    if (isPseudoView(m_selectedFolderId))
        return std::nullopt;
    const qsizetype index = _folderIndex(m_selectedFolderId);
    if (index < 0)
        return std::nullopt;
    return m_folders.at(index);
}

bool NoteProvider::isFolderLocked(const QString &folderId) const
{
    return FolderStates(m_folders, m_unlockedFolderIds).isLocked(folderId);
}

bool NoteProvider::isInTrash(const Note &note) const
{
    return FolderStates(m_folders, m_unlockedFolderIds).isInTrash(note);
}

namespace {

// Which notes the current view shows, before sorting.
class ViewFilter
{
public:
    ViewFilter(const QString &viewId, const QString &searchQuery, const QList<Folder> &folders,
               const QSet<QString> &unlockedFolderIds)
        : m_viewId(viewId), m_states(folders, unlockedFolderIds)
    {
        // Any id other than the three view ids is taken as a folder id, including the id of a
        // folder that no longer exists.
        m_view = viewId == allView         ? View::all
                 : viewId == favoritesView ? View::favorites
                 : viewId == trashView     ? View::trash
                                           : View::folder;
        // The untrimmed query counts, white space included; a blank one filters nothing.
        m_searching = !searchQuery.trimmed().isEmpty();
        // The query is lowered once here, not once per note.
        m_query = m_searching ? searchQuery.toLower() : QString();
        // Without '#', a query such as "#qt" still matches a tag containing "qt". A query made
        // only of '#' leaves nothing to match tags with; the check below skips that case.
        m_tagQuery = m_query;
        m_tagQuery.remove(u'#');
    }

    bool accepts(const Note &note) const
    {
        // The trash view lists trashed notes whatever their folder's lock state.
        const bool trashed = m_states.isInTrash(note);
        switch (m_view) {
        case View::trash:
            if (!trashed)
                return false;
            break;
        case View::favorites:
            if (trashed || !note.isFavorite() || m_states.isLocked(note.folderId()))
                return false;
            break;
        case View::all:
            if (trashed || m_states.isLocked(note.folderId()))
                return false;
            break;
        case View::folder:
            // A folder view checks no lock here: _filteredIndices already returns an empty list
            // for a locked folder.
            if (trashed || note.folderId() != m_viewId)
                return false;
            break;
        }
        if (m_searching) {
            const NoteSearchKeys &keys = note.searchKeys();
            // A note matches when the lowered query occurs in its title key or content key, or the
            // tag query occurs in any tag key.
            return keys.title.contains(m_query) || keys.content.contains(m_query) ||
                   (!m_tagQuery.isEmpty() &&
                    std::any_of(keys.tags.cbegin(), keys.tags.cend(),
                                [&](const QString &tag) { return tag.contains(m_tagQuery); }));
        }
        return true;
    }

private:
    enum class View
    {
        all,
        favorites,
        trash,
        folder
    };
    // A reference, not a copy: a filter must not outlive the string it was built from. Both users
    // build it from m_selectedFolderId and use it at once.
    const QString &m_viewId;
    FolderStates m_states;
    View m_view = View::all;
    bool m_searching = false;
    QString m_query;
    QString m_tagQuery;
};

} // namespace

// The cache holds only while all four inputs are unchanged. The revision stands for every change
// to the lists that could move a note in or out of a view or change its place.
bool NoteProvider::_filteredViewIsCurrent() const
{
    return m_filtered && m_filtered->revision == m_membershipRevision &&
           m_filtered->viewId == m_selectedFolderId && m_filtered->searchQuery == m_searchQuery &&
           m_filtered->sortOrder == m_sortOrder;
}

// This is a const method that still replaces the cache, so the returned reference lasts only until
// the next rebuild. reorderNotes copies it for that reason.
const std::vector<qsizetype> &NoteProvider::_filteredIndices() const
{
    if (_filteredViewIsCurrent())
        return m_filtered->indices;

    FilteredView view{m_membershipRevision, m_selectedFolderId, m_searchQuery, m_sortOrder, {}};
    // A locked selected folder gives an empty view, still cached under the current inputs.
    if (!isFolderLocked(m_selectedFolderId)) {
        const ViewFilter filter(m_selectedFolderId, m_searchQuery, m_folders, m_unlockedFolderIds);
        view.indices.reserve(std::size_t(m_notes.size()));
        for (qsizetype i = 0; i < m_notes.size(); ++i) {
            if (filter.accepts(m_notes.at(i)))
                view.indices.push_back(i);
        }
        sortNotes(view.indices, m_notes, m_sortOrder);
    }
    m_filtered = std::move(view);
    return m_filtered->indices;
}

// Mends the cached view after one note's fields changed, instead of filtering and sorting the
// whole list again.
void NoteProvider::_refilterNote(qsizetype index)
{
    // Only a view made from the current state can be mended; any other is rebuilt on use.
    if (!_filteredViewIsCurrent())
        return;
    std::vector<qsizetype> &indices = m_filtered->indices;
    // The old entry goes first, so the note is neither listed twice nor left where its old key put
    // it.
    indices.erase(std::remove(indices.begin(), indices.end(), index), indices.end());
    if (isFolderLocked(m_selectedFolderId) ||
        !ViewFilter(m_selectedFolderId, m_searchQuery, m_folders, m_unlockedFolderIds)
             .accepts(m_notes.at(index)))
        return;
    // The other entries are still sorted, since only this note changed. The ones that sort before
    // it form a prefix, and a binary search finds its end. Example: a title renamed from "A" to
    // "Z" under titleAsc moves to the end of the unpinned notes.
    const auto position = std::partition_point(indices.begin(), indices.end(), [&](qsizetype other) {
        return sortsBefore(m_notes, m_sortOrder, other, index);
    });
    indices.insert(position, index);
}

std::vector<qsizetype> NoteProvider::_liveFolderIndices() const
{
    std::vector<qsizetype> indices;
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (!m_folders.at(i).isDeleted())
            indices.push_back(i);
    }
    // stable_sort keeps list order among folders with equal order indexes, until the load
    // renumbers them.
    std::stable_sort(indices.begin(), indices.end(), [this](qsizetype a, qsizetype b) {
        return m_folders.at(a).orderIndex() < m_folders.at(b).orderIndex();
    });
    return indices;
}

// A linear search that gives the first index whose id matches exactly, or -1.
qsizetype NoteProvider::_noteIndex(const QString &id) const
{
    // Each key press looks its note up: the length and the first character settle
    // almost every other id without a string comparison.
    const qsizetype size = id.size();
    const QChar first = size > 0 ? id.front() : QChar();
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        const QString &other = m_notes.at(i).id();
        if (other.size() == size && (size == 0 || other.front() == first) && other == id)
            return i;
    }
    return -1;
}

// A linear search over every folder, deleted ones included; gives -1 when none matches.
qsizetype NoteProvider::_folderIndex(const QString &id) const
{
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (m_folders.at(i).id() == id)
            return i;
    }
    return -1;
}

// Empty when the current view shows nothing, including when its folder is locked.
std::optional<QString> NoteProvider::_firstFilteredNoteId() const
{
    const std::vector<qsizetype> &indices = _filteredIndices();
    if (indices.empty())
        return std::nullopt;
    return m_notes.at(indices.front()).id();
}

// ---------------------------------------------------------------------------------------
// Start-up

void NoteProvider::_initializeData()
{
    // Emitted before any data exists; the changed() handler bumps the revision, so views start
    // from the empty lists.
    Q_EMIT changed();
    queuedOn(this, m_storage.loadDataReporting()).then(this, [this](const LoadResult &result) {
        // Only a restored or a failed load leaves a problem on record; it later turns the state
        // into readyWithError.
        if (result.outcome == LoadResult::Outcome::restored || result.outcome == LoadResult::Outcome::failed)
            m_loadProblem =
                LoadProblem{result.reason, result.keptCopy, result.outcome == LoadResult::Outcome::restored,
                            result.dataFileReadOnly};
        const std::optional<AppData> &loaded = result.document;
        // A document with folders is adopted as stored; the notes come with it.
        if (loaded && !loaded->folders.isEmpty()) {
            m_folders = loaded->folders;
            m_notes = loaded->notes;
            ++m_membershipRevision;
            // Close gaps and duplicates in the live folders' order; the next save stores it.
            const std::vector<qsizetype> live = _liveFolderIndices();
            // Live folders get consecutive indexes in their current order. Example: indexes 0, 0,
            // 5 become 0, 1, 2, and the tie keeps list order.
            for (std::size_t position = 0; position < live.size(); ++position)
                m_folders[live[position]].setOrderIndex(int(position));
            if (!FolderStates::hasPlainPassword(m_folders)) {
                _finishInitialization();
                // After the events ready() queued (the first paint of the loaded notes among
                // them): the interface does not wait for, nor share the processor with, the
                // day's backup.
                afterQueuedEvents(this,
                                  [this, document = *loaded] { m_storage.performDailyBackup(document); });
                return;
            }
            // Passwords kept in the clear by older versions become digests. Argon2 is slow on
            // purpose, so they are made on a worker thread, once the events ready() queued have
            // run; changes asked for meanwhile wait for them, so nothing is written with a
            // clear password. The day's backup waits for them too.
            ++m_digestsPending;
            _finishInitialization();
            // The loaded document is captured by value, so the backup is made from what was read,
            // with only its passwords swapped for digests.
            afterQueuedEvents(this, [this, document = *loaded]() mutable {
                _digestLegacyPasswords(m_folders).then(
                    this, [this, document = std::move(document)](const QList<Folder> &digested) mutable {
                        --m_digestsPending;
                        _applyDigests(digested);
                        FolderStates::takeDigests(document.folders, digested);
                        m_storage.performDailyBackup(std::move(document));
                        // The digests are now in place, so the changes queued during the load and
                        // the digest run here.
                        _runQueued();
                    });
            });
            return;
        }
        // A document with notes but no folders is adopted too, instead of being replaced by the
        // defaults.
        if (loaded && !loaded->notes.isEmpty()) {
            // Notes without any folder: kept exactly as they are.
            m_folders = loaded->folders;
            m_notes = loaded->notes;
            ++m_membershipRevision;
            _finishInitialization();
            return;
        }
        // Neither folders nor notes were found, so a small sample collection is built in memory.
        _createDefaultInitialData();
        // A data file that could not be read stays as it is: the default collection lives in
        // memory until the user changes something (and that write is refused, visibly).
        if (result.dataFileReadOnly) {
            _finishInitialization();
            return;
        }
        // ready() waits for this first save. The save's result is ignored: any failure reaches the
        // auto-save status through _writeFinished.
        _saveCurrentState().then(this, [this](bool) { _finishInitialization(); });
    });
}

void NoteProvider::_applyDigests(const QList<Folder> &digested)
{
    FolderStates::takeDigests(m_folders, digested);
}

// Selects the first note of the current view, or else the first stored note, so a note is chosen
// even when the view is empty.
void NoteProvider::_finishInitialization()
{
    m_selectedNoteId = _firstFilteredNoteId();
    if (!m_selectedNoteId && !m_notes.isEmpty())
        m_selectedNoteId = m_notes.first().id();
    // The load problem recorded earlier decides which ready state is reported.
    m_state = m_loadProblem ? NoteStoreState::readyWithError : NoteStoreState::ready;
    Q_EMIT changed();
    Q_EMIT ready();
    // Changes asked for during the load apply to the loaded collection, in call order.
    _runQueued();
}

// Folders with no clear password come back as a ready future, without starting a worker thread.
QFuture<QList<Folder>> NoteProvider::_digestLegacyPasswords(QList<Folder> folders) const
{
    if (!FolderStates::hasPlainPassword(folders))
        return QtFuture::makeReadyFuture(std::move(folders));
    return QtConcurrent::run(&FolderStates::withDigests, std::move(folders));
}

void NoteProvider::_createDefaultInitialData()
{
    // The sample data shares one instant: three folders with orders 0 to 2, and one note in each,
    // pointing at the folders by their new ids.
    const Timestamp now = Timestamp::now();
    const Folder work = defaultFolder(QStringLiteral("Work"), QStringLiteral("work"), 0xFF5E6AD2, 0, now);
    const Folder ideas = defaultFolder(QStringLiteral("Ideas"), QStringLiteral("idea"), 0xFF10B981, 1, now);
    const Folder code =
        defaultFolder(QStringLiteral("Code Snippets"), QStringLiteral("code"), 0xFFF59E0B, 2, now);
    m_folders = {work, ideas, code};

    const QString welcome = joinLines({
        u"# Welcome to QuillBay!",
        u"",
        u"QuillBay is your personal, local-first AI knowledge hub and smart memo environment, built "
        u"with **Qt**.",
        u"",
        u"### 🌟 QuillBay Key Features",
        u"- **Smart Knowledge Command Palette**: Press `Ctrl+K` to search across all notes and tags "
        u"instantly.",
        u"- **3-Column Desktop Layout**: Folders sidebar with **drag & drop reordering**, note search "
        u"cards, and Markdown editor.",
        u"- **Image & Screenshot Processing**: Insert screenshots via toolbar `📷` and click to view, "
        u"zoom, or open in system image editors.",
        u"- **Keyboard Power Shortcuts**: Press `Ctrl+/` for full shortcut cheat sheet.",
        u"- **Data Export & Import**: Backup & restore full JSON database anytime.",
        u"",
        u"---",
        u"*Powered by QuillBay Neural Aesthetics & Qt*",
    });
    const QString ideasContent = joinLines({
        u"# Future Feature Ideas",
        u"",
        u"- [x] Drag & Drop Folder Reordering",
        u"- [x] Dark & Light Theme Switcher",
        u"- [x] JSON Data Import/Export",
        u"- [ ] Tag filtering",
        u"- [ ] Cloud sync extension",
        u"",
        u"> *\"Simplicity is prerequisite for reliability.\"*",
    });
    const QString snippet = joinLines({
        u"```cpp",
        u"// The application root owns one store of each kind.",
        u"TesselNotesApp::TesselNotesApp(qb::StorageContext &context)",
        u"    : m_theme(new qb::ThemeProvider(context, this)),",
        u"      m_notes(new qb::NoteProvider(context, this))",
        u"{",
        u"}",
        u"```",
    });

    NoteInit welcomeNote =
        freshNote(work.id(), QStringLiteral("🧠 Welcome to QuillBay Knowledge Hub"), welcome, now);
    // Only the first sample note is pinned and favourite, so it sorts first in every order.
    welcomeNote.isFavorite = true;
    welcomeNote.isPinned = true;
    welcomeNote.tags = {QStringLiteral("QuillBay"), QStringLiteral("Guide"), QStringLiteral("AI")};
    NoteInit ideasNote =
        freshNote(ideas.id(), QStringLiteral("💡 App Architecture & Ideas"), ideasContent, now);
    ideasNote.tags = {QStringLiteral("Planning"), QStringLiteral("Feature")};
    NoteInit snippetNote = freshNote(code.id(), QStringLiteral("⚡ Qt Shortcuts & Snippets"), snippet, now);
    snippetNote.tags = {QStringLiteral("Qt"), QStringLiteral("C++")};
    m_notes = {Note(welcomeNote), Note(ideasNote), Note(snippetNote)};
    // Both lists were replaced, so any cached view is stale.
    ++m_membershipRevision;
}

// ---------------------------------------------------------------------------------------
// Saving

AppData NoteProvider::_buildDocument() const
{
    // Every save, export and backup takes its copy of the collection from here.
    AppData document;
    document.folders = m_folders;
    document.notes = m_notes;
    return document;
}

QFuture<bool> NoteProvider::_saveCurrentState()
{
    // A write that starts now, apart from the debounced one; the future reports whether it
    // succeeded.
    return m_writes.writeNow();
}

void NoteProvider::_scheduleDebouncedSave()
{
    // The flag is set just before the emit, so the changed() handler keeps the view that
    // _refilterNote already mended.
    m_autoSaveStatus = AutoSaveStatus::saving;
    m_keepsMembership = true;
    Q_EMIT changed();
    m_writes.schedule();
}

// A successful immediate write marks the status saved only after an earlier failure. A debounced
// success always marks it saved, and any failure marks it failed. changed() fires only when the
// status or the error text differs.
void NoteProvider::_writeFinished(bool succeeded, bool debounced)
{
    const AutoSaveStatus before = m_autoSaveStatus;
    const QString errorBefore = m_lastSaveError;
    if (succeeded) {
        if (debounced || m_autoSaveStatus == AutoSaveStatus::failed)
            m_autoSaveStatus = AutoSaveStatus::saved;
    } else {
        m_autoSaveStatus = AutoSaveStatus::failed;
    }
    m_lastSaveError = m_writes.lastError();
    if (m_autoSaveStatus != before || m_lastSaveError != errorBefore)
        Q_EMIT changed();
}

QFuture<void> NoteProvider::_saveAndNotify()
{
    // Listeners hear of the change once the write has finished, whether it succeeded or not.
    return _saveCurrentState().then(this, [this](bool) { Q_EMIT changed(); });
}

QFuture<bool> NoteProvider::flush()
{
    // Queued behind any waiting operation, so the flush also covers the changes they make.
    return _whenIdle<bool>([this] { return m_writes.flush(); });
}

void NoteProvider::_runQueued()
{
    // An operation that waits for a digest makes the store busy again: the rest stay queued.
    while (!_isBusy() && !m_queued.empty()) {
        // The next operation is moved out and popped before it runs, so one that queues more work
        // sees a consistent queue.
        const std::function<void()> next = std::move(m_queued.front());
        m_queued.pop_front();
        next();
    }
}

// ---------------------------------------------------------------------------------------
// Selection, search and sort

void NoteProvider::selectFolder(const QString &id)
{
    // Switching views always clears the search and selects the first note of the new view.
    // changed() fires only if one of the three values differs.
    const QString previousFolder = m_selectedFolderId;
    const QString previousQuery = m_searchQuery;
    const std::optional<QString> previousNote = m_selectedNoteId;
    m_selectedFolderId = id;
    m_searchQuery.clear();
    m_selectedNoteId = _firstFilteredNoteId();
    if (m_selectedFolderId != previousFolder || m_searchQuery != previousQuery ||
        m_selectedNoteId != previousNote)
        Q_EMIT changed();
}

void NoteProvider::selectNote(const QString &id)
{
    const QString previousFolder = m_selectedFolderId;
    const std::optional<QString> previousNote = m_selectedNoteId;
    // The id is kept even when no note has it; selectedNote() then gives nothing.
    m_selectedNoteId = id;
    const qsizetype index = _noteIndex(id);
    // Selecting a trashed note switches to the trash view. Selecting a live note while in trash
    // switches to that note's folder.
    if (index >= 0) {
        const Note &note = m_notes.at(index);
        if (isInTrash(note))
            m_selectedFolderId = trashView;
        else if (m_selectedFolderId == trashView)
            m_selectedFolderId = note.folderId();
    }
    if (m_selectedFolderId != previousFolder || m_selectedNoteId != previousNote)
        Q_EMIT changed();
}

void NoteProvider::setSortOrder(NoteSortOrder order)
{
    // Setting the same order again emits nothing, so the cache is kept.
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    Q_EMIT changed();
}

void NoteProvider::setSearchQuery(const QString &text)
{
    const std::optional<QString> previousNote = m_selectedNoteId;
    const bool queryChanged = text != m_searchQuery;
    m_searchQuery = text;
    // Only when nothing that exists is selected: a selected note stays even if hidden.
    if (!m_selectedNoteId || _noteIndex(*m_selectedNoteId) < 0) {
        if (const std::optional<QString> first = _firstFilteredNoteId())
            m_selectedNoteId = first;
    }
    if (queryChanged || m_selectedNoteId != previousNote)
        Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------
// Notes

QFuture<Note> NoteProvider::createNote()
{
    // The note goes to the selected folder, or from a pseudo view to the first live folder, or to
    // defaultFolderId when there is none.
    return _whenIdle<Note>([this]() -> QFuture<Note> {
        QString folderId;
        if (!isPseudoView(m_selectedFolderId)) {
            folderId = m_selectedFolderId;
        } else {
            const std::vector<qsizetype> live = _liveFolderIndices();
            folderId = live.empty() ? defaultFolderId : m_folders.at(live.front()).id();
        }
        const Timestamp now = Timestamp::now();
        const Note note(freshNote(folderId, QStringLiteral("Untitled Note"), QString(), now));
        // Prepended, so it comes first among equal keys. The future resolves with the note after
        // the immediate save, whatever the save's outcome.
        m_notes.prepend(note);
        m_selectedNoteId = note.id();
        return _saveCurrentState().then(this, [this, note](bool) {
            Q_EMIT changed();
            return note;
        });
    });
}

QFuture<void> NoteProvider::updateNoteTitle(const QString &id, const QString &title)
{
    return _editNote(id, {.title = title});
}

QFuture<void> NoteProvider::updateNoteContent(const QString &id, const QString &content)
{
    return _editNote(id, {.content = content});
}

// Passes true: a title or content edit mends the cached view and saves with a delay, so each key
// press neither rebuilds the view nor writes at once.
QFuture<void> NoteProvider::_editNote(const QString &id, const NoteChanges &changes)
{
    return _whenIdle<void>(
        [this, id, changes]() -> QFuture<void> {
            const qsizetype index = _noteIndex(id);
            if (index < 0)
                return QtFuture::makeReadyFuture();
            // An id that no longer exists changes nothing and saves nothing.
            m_notes[index] = m_notes.at(index).copyWith(changes);
            _refilterNote(index);
            _scheduleDebouncedSave();
            return QtFuture::makeReadyFuture();
        },
        true);
}

QFuture<void> NoteProvider::updateNoteFolder(const QString &id, const QString &folderId)
{
    // The target folder id is stored as given; nothing here checks that such a folder exists.
    return _whenIdle<void>([this, id, folderId]() -> QFuture<void> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        NoteChanges changes;
        changes.folderId = folderId;
        m_notes[index] = m_notes.at(index).copyWith(changes);
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::toggleNoteFavorite(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        NoteChanges changes;
        // The new value is read from the stored note at the moment the operation runs, so two
        // queued toggles cancel out.
        changes.isFavorite = !m_notes.at(index).isFavorite();
        m_notes[index] = m_notes.at(index).copyWith(changes);
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::toggleNotePin(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        NoteChanges changes;
        changes.isPinned = !m_notes.at(index).isPinned();
        m_notes[index] = m_notes.at(index).copyWith(changes);
        return _saveAndNotify();
    });
}

// oldIndex and newIndex are positions in the view currently shown, not in the stored list.
QFuture<void> NoteProvider::reorderNotes(int oldIndex, int newIndex)
{
    return _whenIdle<void>([this, oldIndex, newIndex]() -> QFuture<void> {
        // A copy, since moveEntry changes it and the cache must stay untouched.
        std::vector<qsizetype> view = _filteredIndices();
        if (!moveEntry(view, oldIndex, newIndex))
            return QtFuture::makeReadyFuture();
        // Only the notes in the view are renumbered 0..n-1; notes outside it keep their order
        // indexes.
        for (std::size_t position = 0; position < view.size(); ++position)
            m_notes[view[position]].setOrderIndex(int(position));
        // The order switches to manual, so the list shows the order just made.
        m_sortOrder = NoteSortOrder::manual;
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::reorderFolders(int oldIndex, int newIndex)
{
    return _whenIdle<void>([this, oldIndex, newIndex]() -> QFuture<void> {
        // The positions count live folders in their current order; deleted folders keep their
        // indexes.
        std::vector<qsizetype> live = _liveFolderIndices();
        if (!moveEntry(live, oldIndex, newIndex))
            return QtFuture::makeReadyFuture();
        for (std::size_t position = 0; position < live.size(); ++position)
            m_folders[live[position]].setOrderIndex(int(position));
        return _saveAndNotify();
    });
}

QFuture<std::optional<Note>> NoteProvider::duplicateNote(const QString &id)
{
    return _whenIdle<std::optional<Note>>([this, id]() -> QFuture<std::optional<Note>> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture(std::optional<Note>());
        // The copy gets a new id and new timestamps, keeps folder, favourite flag and tags, and is
        // not pinned.
        const Note &source = m_notes.at(index);
        const Timestamp now = Timestamp::now();
        NoteInit init =
            freshNote(source.folderId(), source.title() + QStringLiteral(" (Copy)"), source.content(), now);
        init.isFavorite = source.isFavorite();
        init.tags = source.tags();
        const Note copy(init);
        // Inserted right after its source, so equal keys keep it next to the original.
        m_notes.insert(index + 1, copy);
        m_selectedNoteId = copy.id();
        return _saveCurrentState().then(this, [this, copy](bool) {
            Q_EMIT changed();
            return std::optional<Note>(copy);
        });
    });
}

QFuture<void> NoteProvider::softDeleteNote(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        const Timestamp now = Timestamp::now();
        m_notes[index] = m_notes.at(index).copyWith(movedToTrash(now));
        // The wrapper raised the revision before this ran, so this lookup rebuilds the view
        // without the note just trashed.
        if (m_selectedNoteId == id)
            m_selectedNoteId = _firstFilteredNoteId();
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::deleteNote(const QString &id)
{
    // Deleting from the interface only ever moves a note to the trash.
    return softDeleteNote(id);
}

QFuture<void> NoteProvider::restoreNote(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        const qsizetype index = _noteIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        // If the note's folder still exists it is revived. Otherwise the note moves to the first
        // live folder, or keeps its old folder id when no live folder remains.
        QString folderId = m_notes.at(index).folderId();
        const qsizetype folderIndex = _folderIndex(folderId);
        if (folderIndex >= 0) {
            // The folder comes back; its other trashed notes keep their own flag and stay.
            m_folders[folderIndex].setDeleted(false);
        } else {
            const std::vector<qsizetype> live = _liveFolderIndices();
            if (!live.empty())
                folderId = m_folders.at(live.front()).id();
        }
        NoteChanges changes;
        changes.folderId = folderId;
        changes.isDeleted = false;
        // Clears the trash instant along with the flag.
        changes.deletedAt = Note::noTimestamp;
        m_notes[index] = m_notes.at(index).copyWith(changes);
        m_selectedNoteId = id;
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::permanentlyDeleteNote(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        // Removes every note with this id, which may be none; a save still follows.
        m_notes.removeIf([&](const Note &note) { return note.id() == id; });
        if (m_selectedNoteId == id)
            m_selectedNoteId = _firstFilteredNoteId();
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::emptyTrash()
{
    return _whenIdle<void>([this]() -> QFuture<void> {
        // FolderStates is built before removal, so notes trashed only through a deleted folder go
        // too, before that folder is removed.
        const FolderStates states(m_folders, m_unlockedFolderIds);
        m_notes.removeIf([&](const Note &note) { return states.isInTrash(note); });
        m_folders.removeIf([](const Folder &folder) { return folder.isDeleted(); });
        // Outside the trash view the selection stays, since the notes removed were not shown
        // there.
        if (m_selectedFolderId == trashView)
            m_selectedNoteId.reset();
        return _saveAndNotify();
    });
}

// ---------------------------------------------------------------------------------------
// Folders

QFuture<bool> NoteProvider::createFolder(const QString &name, quint32 colorValue, const QString &iconName,
                                         bool isProtected, const QString &password)
{
    return _whenIdle<bool>([=, this]() -> QFuture<bool> {
        const auto apply = [=, this](const std::optional<QString> &digest) {
            // One past the highest live order index. Example: live folders at 0, 1 and 4 give 5,
            // or 0 when there are none.
            qint64 orderIndex = 0;
            for (const Folder &folder : std::as_const(m_folders)) {
                if (!folder.isDeleted())
                    orderIndex = std::max(orderIndex, folder.orderIndex() + 1);
            }
            FolderInit init;
            init.id = newId();
            init.name = name.isEmpty() ? QStringLiteral("New Folder") : name;
            init.orderIndex = orderIndex;
            init.iconName = iconName;
            init.colorValue = colorValue;
            init.isProtected = isProtected;
            init.password = digest;
            init.createdAt = Timestamp::now();
            const Folder folder(init);
            m_folders.append(folder);
            ++m_membershipRevision;
            // A folder protected at creation stays open for this session, so its creator sees it
            // at once.
            if (isProtected)
                m_unlockedFolderIds.insert(folder.id());
            m_selectedFolderId = folder.id();
            return _saveAndNotify().then([] { return true; });
        };
        if (!isProtected)
            return apply(std::nullopt);
        // An empty text is a valid password.
        return _withDigest(password, [apply](const QString &digest) { return apply(digest); });
    });
}

// Unprotected: no digest is made, and the stored secret is cleared. Protected with no new text but
// a stored secret: that secret is kept. Otherwise the new text, or the empty text, is digested
// first.
QFuture<bool> NoteProvider::updateFolderDetails(const QString &id, const QString &name,
                                                const QString &iconName, quint32 colorValue, bool isProtected,
                                                const std::optional<QString> &password)
{
    return _whenIdle<bool>([=, this]() -> QFuture<bool> {
        const qsizetype index = _folderIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture(false);
        const bool newPassword = password && !password->isEmpty();
        if (!isProtected || (!newPassword && m_folders.at(index).password()))
            return _applyFolderDetails(id, name, iconName, colorValue, isProtected, std::nullopt);
        // A folder that has no stored password yet gets the digest of the empty text.
        return _withDigest(newPassword ? *password : QString(), [=, this](const QString &digest) {
            return _applyFolderDetails(id, name, iconName, colorValue, isProtected, digest);
        });
    });
}

QFuture<bool> NoteProvider::_applyFolderDetails(const QString &id, const QString &name,
                                                const QString &iconName, quint32 colorValue, bool isProtected,
                                                const std::optional<QString> &digest)
{
    const qsizetype index = _folderIndex(id);
    if (index < 0)
        return QtFuture::makeReadyFuture(false);
    Folder &folder = m_folders[index];
    // Surrounding white space is dropped; a blank name becomes "Folder". Creation instead uses
    // "New Folder" only for an empty name.
    const QString trimmed = name.trimmed();
    folder.setName(trimmed.isEmpty() ? QStringLiteral("Folder") : trimmed);
    folder.setIconName(iconName);
    folder.setColorValue(colorValue);
    folder.setProtected(isProtected);
    // A protected folder with no digest given keeps its stored secret, and it is opened for this
    // session either way.
    if (isProtected) {
        if (digest)
            folder.setPassword(digest);
        m_unlockedFolderIds.insert(folder.id());
    } else {
        folder.setPassword(std::nullopt);
    }
    return _saveAndNotify().then([] { return true; });
}

QFuture<bool> NoteProvider::_withDigest(const QString &password,
                                        std::function<QFuture<bool>(const QString &)> apply)
{
    // Later operations wait until this one has been applied, so they see its result.
    ++m_digestsPending;
    // The digest is made on a worker thread and applied on this object's thread. unwrap flattens
    // the future returned by apply into the one given to the caller.
    return queuedOn(this, QtConcurrent::run([password] { return passwordDigest::create(password); }))
        .then(this,
              [this, apply = std::move(apply)](const QString &digest) {
                  --m_digestsPending;
                  // A failed digest changes nothing: never store an empty or clear secret.
                  QFuture<bool> applied = digest.isEmpty() ? QtFuture::makeReadyFuture(false) : apply(digest);
                  // Queued operations run only after apply has changed the lists, so they see its
                  // result.
                  _runQueued();
                  return applied;
              })
        .unwrap();
}

QFuture<void> NoteProvider::softDeleteFolder(const QString &id)
{
    return _whenIdle<void>([this, id]() -> QFuture<void> {
        const qsizetype index = _folderIndex(id);
        if (index < 0)
            return QtFuture::makeReadyFuture();
        // Every note of the folder is trashed with one shared instant, including notes it already
        // had in the trash.
        m_folders[index].setDeleted(true);
        const Timestamp now = Timestamp::now();
        for (qsizetype i = 0; i < m_notes.size(); ++i) {
            if (m_notes.at(i).folderId() == id) {
                m_notes[i] = m_notes.at(i).copyWith(movedToTrash(now));
            }
        }
        // The view falls back to all notes; the selected note id is left as it is.
        if (m_selectedFolderId == id)
            m_selectedFolderId = allView;
        return _saveAndNotify();
    });
}

QFuture<void> NoteProvider::deleteFolder(const QString &id)
{
    return softDeleteFolder(id);
}

void NoteProvider::lockFolder(const QString &id)
{
    // The returned future is dropped: the lock may take effect later, after queued operations.
    _whenIdle<void>([this, id]() -> QFuture<void> {
        // An unknown id changes nothing, like every other operation.
        if (_folderIndex(id) < 0)
            return QtFuture::makeReadyFuture();
        // Closing only drops the session's open mark. The note selection is cleared only while
        // that folder is the one shown.
        const bool wasOpen = m_unlockedFolderIds.remove(id);
        bool selectionCleared = false;
        if (m_selectedFolderId == id && m_selectedNoteId) {
            m_selectedNoteId.reset();
            selectionCleared = true;
        }
        if (wasOpen || selectionCleared)
            Q_EMIT changed();
        return QtFuture::makeReadyFuture();
    });
}

QFuture<bool> NoteProvider::unlockFolder(const QString &id, const QString &enteredPassword)
{
    // Queued like the others, so a check can see a digest still being made.
    return _whenIdle<bool>([this, id, enteredPassword] { return _verifyAndUnlock(id, enteredPassword); });
}

QFuture<bool> NoteProvider::_verifyAndUnlock(const QString &id, const QString &enteredPassword)
{
    const qsizetype index = _folderIndex(id);
    if (index < 0)
        return QtFuture::makeReadyFuture(false);
    const Folder &folder = m_folders.at(index);
    // An unprotected folder opens at once, without any check.
    if (!folder.isProtected()) {
        m_unlockedFolderIds.insert(id);
        Q_EMIT changed();
        return QtFuture::makeReadyFuture(true);
    }
    // A protected folder without any stored secret opens with the empty password, as one
    // created with an empty password field does; otherwise its notes could never be reached.
    const QString stored = folder.password().value_or(QString());
    // The check runs on a worker thread. The stored value it used is captured, so the handler can
    // tell whether the folder's secret changed while it ran.
    return queuedOn(this, QtConcurrent::run([stored, enteredPassword] {
                        return passwordDigest::verify(stored, enteredPassword);
                    }))
        .then(this,
              [this, id, enteredPassword, stored](bool matches) -> QFuture<bool> {
                  // The folder may have been removed while the check ran; then nothing opens.
                  const qsizetype now = _folderIndex(id);
                  if (now < 0)
                      return QtFuture::makeReadyFuture(false);
                  // The secret changed meanwhile (a clear one became its digest): check again.
                  if (m_folders.at(now).isProtected() &&
                      m_folders.at(now).password().value_or(QString()) != stored)
                      return _verifyAndUnlock(id, enteredPassword);
                  // A failed check still opens the folder if it is no longer protected.
                  if (!matches && m_folders.at(now).isProtected())
                      return QtFuture::makeReadyFuture(false);
                  m_unlockedFolderIds.insert(id);
                  Q_EMIT changed();
                  return QtFuture::makeReadyFuture(true);
              })
        .unwrap();
}

// ---------------------------------------------------------------------------------------
// Whole-collection transfer

QFuture<std::optional<QString>> NoteProvider::exportData()
{
    // Keeps only the written path from the detailed result; the path is empty when nothing was
    // exported.
    return exportDataReporting().then([](const ExportResult &result) { return result.exportedPath(); });
}

QFuture<std::optional<QString>> NoteProvider::keepUnsavedCopy()
{
    // Before the load nothing can have changed, and the empty lists are no copy of anything.
    if (!isLoaded())
        return QtFuture::makeReadyFuture(std::optional<QString>());
    // Waits while clear passwords of older files become digests, so none reaches the copy.
    return _whenIdle<std::optional<QString>>([this] { return m_storage.keepUnsavedCopy(_buildDocument()); },
                                             true);
}

QFuture<bool> NoteProvider::importData()
{
    return _whenIdle<bool>([this] {
        // Confirms every question, and reports true only when the import replaced the collection.
        return _importData([](const ImportQuestion &) { return QtFuture::makeReadyFuture(true); })
            .then([](const ImportResult &result) { return result.status == ImportStatus::imported; });
    });
}

QFuture<ExportResult> NoteProvider::exportDataReporting()
{
    return _whenIdle<ExportResult>([this] { return m_storage.exportDataReporting(_buildDocument()); });
}

QFuture<ImportResult> NoteProvider::importData(std::function<QFuture<bool>(const ImportQuestion &)> confirm)
{
    // The confirm callback is asked only once a backup file has been read; a declined question
    // leaves everything unchanged.
    return _whenIdle<ImportResult>([this, confirm = std::move(confirm)] { return _importData(confirm); });
}

QFuture<ImportResult> NoteProvider::_importData(std::function<QFuture<bool>(const ImportQuestion &)> confirm)
{
    // The read document is held here between the two continuations, because the callables stored
    // in QFuture continuations are copied.
    auto imported = std::make_shared<AppData>();
    return m_storage.importDataReporting()
        .then(this,
              [this, confirm = std::move(confirm), imported](DocumentRead read) -> QFuture<ImportResult> {
                  // No file chosen gives a default ImportResult. No document and no reason means
                  // the file is not a backup; a reason means it could not be read.
                  if (!read.chosen)
                      return QtFuture::makeReadyFuture(ImportResult{});
                  if (!read.document) {
                      return QtFuture::makeReadyFuture(
                          read.reason.isEmpty() ? ImportResult{ImportStatus::notABackup, {}}
                                                : ImportResult{ImportStatus::unreadable, read.reason});
                  }
                  *imported = std::move(*read.document);
                  // The question gives the note and folder counts of the current collection and of
                  // the incoming one, in that order.
                  const ImportQuestion question{{m_notes.size(), m_folders.size()},
                                                {imported->notes.size(), imported->folders.size()}};
                  return confirm(question)
                      .then(
                          this,
                          [this, imported](bool confirmed) -> QFuture<ImportResult> {
                              if (!confirmed)
                                  return QtFuture::makeReadyFuture(ImportResult{ImportStatus::declined, {}});
                              return _replaceCollection(std::move(*imported));
                          })
                      .unwrap();
              })
        .unwrap();
}

QFuture<ImportResult> NoteProvider::_replaceCollection(AppData imported)
{
    // The collection about to be replaced goes to the backups folder first; the next save
    // would otherwise overwrite its last copy in ".bak".
    return m_storage.keepBeforeImportCopy(_buildDocument())
        .then(this,
              [this, imported =
                         std::move(imported)](const std::optional<QString> &backup) -> QFuture<ImportResult> {
                  // Without a kept copy, the import stops before anything is replaced.
                  if (!backup)
                      return QtFuture::makeReadyFuture(ImportResult{ImportStatus::backupFailed, {}});
                  // Clear passwords in the imported folders become digests before they replace the
                  // live ones.
                  return _digestLegacyPasswords(imported.folders)
                      .then(this,
                            [this, notes = imported.notes, backup = *backup](const QList<Folder> &folders) {
                                m_folders = folders;
                                m_notes = notes;
                                ++m_membershipRevision;
                                // After the swap, the view becomes all notes when there are
                                // folders, and the first imported note is selected.
                                if (!m_folders.isEmpty())
                                    m_selectedFolderId = allView;
                                if (!m_notes.isEmpty())
                                    m_selectedNoteId = m_notes.first().id();
                                // The import reports success with the path of the kept copy once
                                // the immediate write has finished, whatever the write's outcome.
                                return _saveCurrentState().then(this, [this, backup](bool) {
                                    Q_EMIT changed();
                                    return ImportResult{ImportStatus::imported, backup};
                                });
                            })
                      .unwrap();
              })
        .unwrap();
}

} // namespace qb
