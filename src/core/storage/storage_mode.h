#pragma once

#include <QString>

#include <optional>

namespace qb {

// Where the working directory is.
enum class StorageMode
{
    appData,  // the per-user application data folder
    portable, // the folder "data" beside the executable (the default)
};

// "appData" or "portable".
QString storageModeName(StorageMode mode);

} // namespace qb
