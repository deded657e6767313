#include "core/model/app_data.h"

#include <cstddef>
#include <cstdint>

// Any document the reader accepts must be written in a form that reads back equal, field
// for field and timestamp for timestamp, and writing that again must give the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qb::AppData> first = qb::AppData::fromJson(bytes);
    if (!first)
        return 0;
    const QByteArray written = first->toJson();
    const std::optional<qb::AppData> second = qb::AppData::fromJson(written);
    if (!second || !(*second == *first))
        __builtin_trap();
    if (second->toJson() != written)
        __builtin_trap();
    return 0;
}
