#pragma once

#include "core/model/note.h"

#include <QSharedData>

#include <memory>
#include <mutex>

namespace qb {

// The shared body of a Note. The search keys are a cache: a copy made by copyWith
// starts without one.
class NoteData : public QSharedData
{
public:
    NoteData() = default;
    NoteData(const NoteData &other)
        : QSharedData(other), id(other.id), folderId(other.folderId), title(other.title),
          content(other.content), orderIndex(other.orderIndex), isFavorite(other.isFavorite),
          isPinned(other.isPinned), isDeleted(other.isDeleted), deletedAt(other.deletedAt), tags(other.tags),
          createdAt(other.createdAt), updatedAt(other.updatedAt),
          searchKeys(other.searchKeys ? std::make_unique<NoteSearchKeys>(*other.searchKeys) : nullptr)
    {}
    NoteData &operator=(const NoteData &) = delete;
    ~NoteData() = default;

    QString id;
    QString folderId;
    QString title;
    QString content;
    qint64 orderIndex = 0;
    bool isFavorite = false;
    bool isPinned = false;
    bool isDeleted = false;
    std::optional<Timestamp> deletedAt;
    QStringList tags;
    Timestamp createdAt = Timestamp::fromUtcMicros(0);
    Timestamp updatedAt = Timestamp::fromUtcMicros(0);
    mutable std::unique_ptr<NoteSearchKeys> searchKeys;
    // The content as the document writer encodes it; filled once, from any thread. A copy
    // starts without it.
    mutable std::once_flag encodedContentOnce;
    mutable QByteArray encodedContent;
};

} // namespace qb
