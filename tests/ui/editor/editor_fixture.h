#pragma once

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/model/app_data.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/dialogs/export_note_dialog.h"
#include "ui/editor/note_editor_body.h"
#include "ui/editor/note_editor_panel.h"
#include "ui/shell/app_stores.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace qb::test {

inline QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The editor column on temporary storage holding the given collection, shown in a host
// window with the message bar the screen gives it.
struct EditorFixture
{
    explicit EditorFixture(const AppData &data)
    {
        QDir().mkpath(storage.portableDir());
        QFile file(storage.dataFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(data.toJson());
        file.close();
        stores = std::make_unique<AppStores>(*storage.context);
        host.resize(900, 700);
        panel = new NoteEditorPanel(*stores, &host);
        panel->resize(host.size());
        bar = new MessageBar(stores->theme(), &host);
        panel->setMessageBar(bar);
        panel->applyTheme(TesselTheme::forMode(true, stores->theme().accentColor()));
        host.show();
        host.activateWindow();
    }

    // Waits for the collection; false on time-out.
    bool ready()
    {
        // The editor of the selected note follows the loaded cards by one pass.
        return QTest::qWaitForWindowActive(&host) && QTest::qWaitFor([this] {
                   return notes().isLoaded() && (body() != nullptr) == notes().selectedNoteId().has_value();
               });
    }

    NoteProvider &notes() { return stores->notes(); }
    NoteEditorBody *body() const { return panel->body(); }
    // The export dialog opened over the host window, if any.
    ExportNoteDialog *exportDialog() const { return host.findChild<ExportNoteDialog *>(); }
    template <typename T> T *find(const QString &name) const { return panel->findChild<T *>(name); }
    QPlainTextEdit *bodyField() const { return find<QPlainTextEdit>(QStringLiteral("bodyField")); }
    QLineEdit *titleField() const { return find<QLineEdit>(QStringLiteral("titleField")); }
    std::optional<Note> note(const QString &id) const
    {
        for (const Note &note : stores->notes().allNotes()) {
            if (note.id() == id)
                return note;
        }
        return std::nullopt;
    }
    // The collection as the data file holds it now.
    std::optional<AppData> saved() const { return AppData::fromJson(readFile(storage.dataFile())); }

    StorageFixture storage;
    std::unique_ptr<AppStores> stores;
    QWidget host;
    NoteEditorPanel *panel = nullptr;
    MessageBar *bar = nullptr;
};

inline Note makeNote(const QString &id, const QString &folderId, const QString &title, const QString &content,
                     int orderIndex = 0)
{
    return Note(NoteInit{
        .id = id, .folderId = folderId, .title = title, .content = content, .orderIndex = orderIndex});
}

inline Folder makeFolder(const QString &id, const QString &name, int orderIndex, quint32 color = 0xFF10B981)
{
    return Folder(FolderInit{.id = id,
                             .name = name,
                             .orderIndex = orderIndex,
                             .iconName = QStringLiteral("work"),
                             .colorValue = color});
}

} // namespace qb::test
