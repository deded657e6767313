#pragma once

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/state/note_provider.h"
#include "ui/shell/main_3column_screen.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tessel_notes_app.h"

#include <QTest>
#include <QWindow>

#include <memory>

namespace qb::test {

// The real application root on temporary storage, shown, active and loaded.
struct AppFixture
{
    AppFixture() : root(*storage.context)
    {
        root.start();
        window()->activateWindow();
    }

    // Waits until the window is active and the note store has loaded; false on time-out.
    bool ready()
    {
        return QTest::qWaitForWindowActive(window()) &&
               QTest::qWaitFor([this] { return root.stores().notes().isLoaded(); });
    }

    MainWindow *window() const { return root.window(); }
    Main3ColumnScreen *screen() const { return root.window()->mainScreen(); }
    QWindow *handle() const { return root.window()->windowHandle(); }
    NoteProvider &notes() { return root.stores().notes(); }

    template <typename T> T *find(const QString &name) const { return root.window()->findChild<T *>(name); }

    StorageFixture storage;
    TesselNotesApp root;
};

} // namespace qb::test
