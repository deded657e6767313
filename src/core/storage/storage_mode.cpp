/*
 * Names each storage mode as the config file's storageMode text.
 */
#include "core/storage/storage_mode.h"

namespace qb {

QString storageModeName(StorageMode mode)
{
    switch (mode) {
    case StorageMode::appData:
        return QStringLiteral("appData");
    case StorageMode::portable:
        break;
    }
    // Also reached by values outside the enum.
    return QStringLiteral("portable");
}

} // namespace qb
