#include "core/model/app_data.h"

#include <cstddef>
#include <cstdint>

namespace {

// The same records with the same text (defaults for absent times are each read's own time).
bool sameText(const qb::AppData &a, const qb::AppData &b)
{
    if (a.version != b.version || a.notes.size() != b.notes.size() || a.folders.size() != b.folders.size())
        return false;
    for (qsizetype i = 0; i < a.notes.size(); ++i) {
        const qb::Note &x = a.notes.at(i);
        const qb::Note &y = b.notes.at(i);
        if (x.id() != y.id() || x.folderId() != y.folderId() || x.title() != y.title() ||
            x.content() != y.content() || x.tags() != y.tags())
            return false;
    }
    for (qsizetype i = 0; i < a.folders.size(); ++i) {
        const qb::Folder &x = a.folders.at(i);
        const qb::Folder &y = b.folders.at(i);
        if (x.id() != y.id() || x.name() != y.name() || x.iconName() != y.iconName() ||
            x.password() != y.password())
            return false;
    }
    return true;
}

} // namespace

// Any bytes must give a document or a clean rejection, the same whether read where they
// lie or in place; a document read must also write and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qb::AppData> document = qb::AppData::fromJson(bytes);
    const std::optional<qb::AppData> inPlace = qb::AppData::fromJson(bytes.toByteArray());
    if (document.has_value() != inPlace.has_value() || (document && !sameText(*document, *inPlace)))
        __builtin_trap();
    if (document) {
        const std::optional<qb::AppData> again = qb::AppData::fromJson(document->toJson());
        if (!again || again->notes.size() != document->notes.size() ||
            again->folders.size() != document->folders.size())
            __builtin_trap();
    }
    return 0;
}
