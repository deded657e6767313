#include "core/model/app_data.h"

#include <cstddef>
#include <cstdint>

// Any bytes must give a document or a clean rejection; a document read must also write
// and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qb::AppData> document = qb::AppData::fromJson(bytes);
    if (document) {
        const std::optional<qb::AppData> again = qb::AppData::fromJson(document->toJson());
        if (!again || again->notes.size() != document->notes.size() ||
            again->folders.size() != document->folders.size())
            __builtin_trap();
    }
    return 0;
}
