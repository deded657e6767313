#pragma once

#include "core/model/timestamp.h"

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qb {

class NoteData;

// Fields of a new note. id, folderId, title and content are required; an absent
// createdAt or updatedAt each takes the current local time.
struct NoteInit
{
    QString id{};
    QString folderId{};
    QString title{};
    QString content{};
    qint64 orderIndex = 0;
    bool isFavorite = false;
    bool isPinned = false;
    bool isDeleted = false;
    std::optional<Timestamp> deletedAt{};
    QStringList tags{};
    std::optional<Timestamp> createdAt{};
    std::optional<Timestamp> updatedAt{};
};

// Arguments of Note::copyWith; an absent member keeps the current value.
// deletedAt clears the deletion time when given as an empty inner value:
//     note.copyWith({.isDeleted = false, .deletedAt = Note::noTimestamp})
struct NoteChanges
{
    std::optional<QString> folderId{};
    std::optional<QString> title{};
    std::optional<QString> content{};
    std::optional<bool> isFavorite{};
    std::optional<bool> isPinned{};
    std::optional<bool> isDeleted{};
    std::optional<std::optional<Timestamp>> deletedAt{};
    std::optional<Timestamp> updatedAt{};
};

// Lower-cased search texts of one note, computed once per record.
struct NoteSearchKeys
{
    QString title;
    QString content;
    QStringList tags;
};

// One Markdown note. A value type: a copy costs one reference count. Immutable except
// for orderIndex; every other change makes a new record with copyWith.
class Note
{
public:
    explicit Note(NoteInit init);
    Note(const Note &other);
    Note(Note &&other) noexcept;
    Note &operator=(const Note &other);
    Note &operator=(Note &&other) noexcept;
    ~Note();

    static constexpr std::optional<Timestamp> noTimestamp = std::nullopt;

    const QString &id() const;
    const QString &folderId() const;
    const QString &title() const;
    const QString &content() const;
    qint64 orderIndex() const;
    bool isFavorite() const;
    bool isPinned() const;
    bool isDeleted() const;
    const std::optional<Timestamp> &deletedAt() const;
    const QStringList &tags() const;
    const Timestamp &createdAt() const;
    const Timestamp &updatedAt() const;

    // The one field the note store renumbers in place.
    void setOrderIndex(qint64 orderIndex);

    // A new note with the given changes; id, orderIndex, createdAt and tags are kept,
    // updatedAt becomes now unless given.
    [[nodiscard]] Note copyWith(const NoteChanges &changes) const;

    // Pieces of the content split at runs of Unicode white space; 0 for blank content.
    int wordCount() const;

    // Lower-cased title, content and tags, computed on first use and shared by copies.
    // Interface thread only.
    const NoteSearchKeys &searchKeys() const;

    // The content encoded by encode, computed once per record and shared by its copies, so
    // saving a large collection again only encodes the notes that changed. Thread-safe.
    const QByteArray &encodedContent(const std::function<QByteArray(QStringView content)> &encode) const;

    // The same record: a copy of this note, not another record of it (cheap).
    bool isSameRecord(const Note &other) const { return d == other.d; }

    // Same field values (timestamps compared by text form and instant).
    friend bool operator==(const Note &a, const Note &b);

private:
    QSharedDataPointer<NoteData> d;
};

} // namespace qb
