#pragma once

#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/shell/tessel_notes_app.h"

#include <QString>

namespace qb::bench {

// The whole application on the portable layout under root (root/appdata, root/exe), with
// inert seams: what a first-frame child process starts.
struct BenchApp
{
    explicit BenchApp(const QString &root)
        : context({root + QStringLiteral("/appdata"), root + QStringLiteral("/exe")}, launcher, dialogs),
          app(context)
    {}

    InertLauncher launcher;
    InertFileDialogs dialogs;
    StorageContext context;
    TesselNotesApp app;
};

} // namespace qb::bench
