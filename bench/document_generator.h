#pragma once

#include "core/model/app_data.h"

#include <QString>

namespace qb::bench {

// A deterministic collection of noteCount notes (about 2.4 KB of mixed English and
// Japanese Markdown each, 0–4 tags) in 8 folders, with timestamps spread over years.
// The same arguments give the same document on every run, apart from exportedAt.
AppData generateDocument(int noteCount, quint32 seed = 42);

// Writes generateDocument(noteCount) as a data file under dir and returns its path.
// The file is written once per process and path; later calls return the same path.
QString writeDocumentFile(const QString &dir, int noteCount);

} // namespace qb::bench
