#pragma once

#include "core/model/app_data.h"

#include <QByteArrayView>

#include <optional>

namespace qb {

// Streams a document into records without building a JSON tree; empty on any fault.
std::optional<AppData> readDocument(QByteArrayView json);

} // namespace qb
