/*
 * Implements Note as a value over a shared NoteData body: the constructor fills a fresh body,
 * accessors read it, and copyWith builds a new body rather than editing a shared one. Each body
 * carries two caches, lower-cased search keys built on request and the encoded content filled once
 * through std::call_once. Word counting uses a local white-space test.
 */
#include "core/model/note.h"

#include "core/model/note_data.h"

namespace qb {

namespace {

// Unicode white space as regular expressions see it.
constexpr bool isWhiteSpace(char16_t c)
{
    // Up to space, only space and tab through carriage return count; nothing from 0x21 to 0x9F is
    // white space.
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0xA0)
        return false;
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace

Note::Note(NoteInit init) : d(new NoteData)
{
    d->id = std::move(init.id);
    d->folderId = std::move(init.folderId);
    d->title = std::move(init.title);
    d->content = std::move(init.content);
    d->orderIndex = init.orderIndex;
    d->isFavorite = init.isFavorite;
    d->isPinned = init.isPinned;
    d->isDeleted = init.isDeleted;
    d->deletedAt = init.deletedAt;
    d->tags = std::move(init.tags);
    // Each missing timestamp calls Timestamp::now() separately, so createdAt and updatedAt may
    // differ slightly when neither is given.
    d->createdAt = init.createdAt ? *init.createdAt : Timestamp::now();
    d->updatedAt = init.updatedAt ? *init.updatedAt : Timestamp::now();
}

Note::Note(const Note &other) = default;
Note::Note(Note &&other) noexcept = default;
Note &Note::operator=(const Note &other) = default;
Note &Note::operator=(Note &&other) noexcept = default;
Note::~Note() = default;

const QString &Note::id() const
{
    return d->id;
}
const QString &Note::folderId() const
{
    return d->folderId;
}
const QString &Note::title() const
{
    return d->title;
}
const QString &Note::content() const
{
    return d->content;
}
qint64 Note::orderIndex() const
{
    return d->orderIndex;
}
bool Note::isFavorite() const
{
    return d->isFavorite;
}
bool Note::isPinned() const
{
    return d->isPinned;
}
bool Note::isDeleted() const
{
    return d->isDeleted;
}
const std::optional<Timestamp> &Note::deletedAt() const
{
    return d->deletedAt;
}
const QStringList &Note::tags() const
{
    return d->tags;
}
const Timestamp &Note::createdAt() const
{
    return d->createdAt;
}
const Timestamp &Note::updatedAt() const
{
    return d->updatedAt;
}

void Note::setOrderIndex(qint64 orderIndex)
{
    // Going through the non-const d detaches a shared body, so other copies keep their old index;
    // the new body keeps the search keys but not the encoded content.
    if (d->orderIndex != orderIndex)
        d->orderIndex = orderIndex;
}

Note Note::copyWith(const NoteChanges &changes) const
{
    NoteInit init;
    init.id = d->id;
    init.folderId = changes.folderId.value_or(d->folderId);
    init.title = changes.title.value_or(d->title);
    init.content = changes.content.value_or(d->content);
    init.orderIndex = d->orderIndex;
    init.isFavorite = changes.isFavorite.value_or(d->isFavorite);
    init.isPinned = changes.isPinned.value_or(d->isPinned);
    init.isDeleted = changes.isDeleted.value_or(d->isDeleted);
    // An outer value replaces the deletion time, and an inner nullopt clears it. An absent outer
    // value keeps the old time.
    init.deletedAt = changes.deletedAt ? *changes.deletedAt : d->deletedAt;
    init.tags = d->tags;
    init.createdAt = d->createdAt;
    init.updatedAt = changes.updatedAt ? *changes.updatedAt : Timestamp::now();
    // The result gets its own body, so neither cache carries over.
    return Note(std::move(init));
}

int Note::wordCount() const
{
    int count = 0;
    bool inWord = false;
    // Counts each step from white space into a non-space character, e.g. "a  b\n" gives 2.
    for (const QChar c : d->content) {
        const bool space = isWhiteSpace(c.unicode());
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

const QByteArray &Note::encodedContent(const std::function<QByteArray(QStringView content)> &encode) const
{
    // encode runs at most once per body, and a later call with another encoder still returns the
    // first result. If encode throws, the flag stays unset and the next call retries.
    std::call_once(d->encodedContentOnce, [&] { d->encodedContent = encode(d->content); });
    return d->encodedContent;
}

const NoteSearchKeys &Note::searchKeys() const
{
    // Filled through the const d, so no detach happens; only copyWith replaces the texts, and it
    // starts a fresh body.
    if (!d->searchKeys) {
        auto keys = std::make_unique<NoteSearchKeys>();
        keys->title = d->title.toLower();
        keys->content = d->content.toLower();
        keys->tags.reserve(d->tags.size());
        for (const QString &tag : d->tags)
            keys->tags.append(tag.toLower());
        d->searchKeys = std::move(keys);
    }
    return *d->searchKeys;
}

bool operator==(const Note &a, const Note &b)
{
    // Copies sharing one body are equal at once. deletedAt matches when both are absent or both
    // hold the same time.
    if (a.d == b.d)
        return true;
    const auto sameTime = [](const Timestamp &x, const Timestamp &y) { return x.isIdentical(y) && x == y; };
    const bool sameDeletedAt = a.d->deletedAt.has_value() == b.d->deletedAt.has_value() &&
                               (!a.d->deletedAt || sameTime(*a.d->deletedAt, *b.d->deletedAt));
    return a.d->id == b.d->id && a.d->folderId == b.d->folderId && a.d->title == b.d->title &&
           a.d->content == b.d->content && a.d->orderIndex == b.d->orderIndex &&
           a.d->isFavorite == b.d->isFavorite && a.d->isPinned == b.d->isPinned &&
           a.d->isDeleted == b.d->isDeleted && sameDeletedAt && a.d->tags == b.d->tags &&
           sameTime(a.d->createdAt, b.d->createdAt) && sameTime(a.d->updatedAt, b.d->updatedAt);
}

} // namespace qb
