#pragma once

#include <QString>

namespace qb {

// Application constants.
struct AppConfig
{
    // The name the title bar shows.
    static QString appName() { return QStringLiteral("QuillBay"); }
};

} // namespace qb
