#pragma once

#include "core/model/folder.h"
#include "core/model/note.h"
#include "core/model/timestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qb {

inline constexpr auto documentVersion = "1.0.0";

// The whole collection: the one format of the data file, the daily backups and exports.
struct AppData
{
    QList<Folder> folders{};
    QList<Note> notes{};
    QString version = QString::fromLatin1(documentVersion);
    Timestamp exportedAt = Timestamp::now();

    // The document as JSON text: members in order, two-space indentation, UTF-8.
    [[nodiscard]] QByteArray toJson() const;
    // The same text handed to sink in pieces of about a mebibyte as it is produced, so a
    // large collection can be written to a file without being held in memory twice.
    // False as soon as sink returns false.
    [[nodiscard]] bool writeJson(const std::function<bool(QByteArrayView)> &sink) const;

    // Reads a document. Empty result when the bytes are not valid UTF-8 JSON whose top
    // level is an object, or when any member breaks the document's rules; never partial.
    [[nodiscard]] static std::optional<AppData> fromJson(QByteArrayView json);
    // The same, reading json in place: pass the bytes over (std::move) to spare a copy.
    [[nodiscard]] static std::optional<AppData> fromJson(QByteArray json);

    // Same records in the same order, and the same version and exportedAt (timestamps
    // compared by text form and instant).
    friend bool operator==(const AppData &a, const AppData &b);
};

} // namespace qb
