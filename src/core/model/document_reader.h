#pragma once

#include "core/model/app_data.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace qb {

// Streams a document into records without building a JSON tree; empty on any fault.
std::optional<AppData> readDocument(QByteArrayView json);
// The same, parsing json in place: faster, and without a copy when json is not shared.
std::optional<AppData> readDocument(QByteArray json);

} // namespace qb
