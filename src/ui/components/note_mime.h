#pragma once

#include <QString>

namespace qb {

// A dragged note travels as its id only; the drop looks the note up in the store, so a
// note that vanished meanwhile changes nothing.
inline const QString noteMimeType = QStringLiteral("application/x-quillbay-note");

} // namespace qb
