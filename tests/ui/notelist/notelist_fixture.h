/*
 * Builds test collections for the note list tests and places them on disk behind the app's stores.
 * NoteRow gives a note's fields as C strings with defaults, makeNote turns one row into a Note,
 * and makeDocument puts the rows under the single folder fA. StoresFixture writes the document to
 * its storage's data file before it creates AppStores, so the stores find the document when they
 * load. load() then waits for the note store's ready signal, and the destructor drops the stores
 * before it waits for the storage executor to go idle.
 */
#pragma once

#include "qb_test/storage_fixture.h"

#include "core/model/app_data.h"
#include "core/state/note_provider.h"
#include "ui/shell/app_stores.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

namespace qb::test {

// One note of a test collection.
struct NoteRow
{
    // Plain C strings keep rows short in brace initialisation; by default a note is updated at one
    // fixed time and sits in fA, the folder makeDocument creates.
    const char *id;
    const char *title;
    const char *content = "";
    const char *updatedAt = "2024-03-05T10:00:00.000";
    const char *folderId = "fA";
    bool favorite = false;
    bool pinned = false;
    bool deleted = false;
    QStringList tags = {};
    int orderIndex = 0;
};

inline Note makeNote(const NoteRow &row)
{
    NoteInit init;
    init.id = QString::fromUtf8(row.id);
    init.folderId = QString::fromUtf8(row.folderId);
    init.title = QString::fromUtf8(row.title);
    init.content = QString::fromUtf8(row.content);
    init.orderIndex = row.orderIndex;
    init.isFavorite = row.favorite;
    init.isPinned = row.pinned;
    init.isDeleted = row.deleted;
    init.tags = row.tags;
    init.createdAt = Timestamp::parse(std::string_view("2024-01-01T00:00:00.000"));
    init.updatedAt = Timestamp::parse(std::string_view(row.updatedAt));
    // A deleted note gets its updatedAt as deletedAt, so a single timestamp in the row serves
    // both.
    if (row.deleted)
        init.deletedAt = init.updatedAt;
    return Note(init);
}

// A collection of one folder "fA" ("Alpha") and the given notes.
inline AppData makeDocument(const QList<NoteRow> &rows)
{
    AppData document;
    FolderInit folder;
    folder.id = QStringLiteral("fA");
    folder.name = QStringLiteral("Alpha");
    folder.iconName = QStringLiteral("folder");
    folder.createdAt = Timestamp::parse(std::string_view("2024-01-01T00:00:00.000"));
    document.folders = {Folder(folder)};
    for (const NoteRow &row : rows)
        document.notes.append(makeNote(row));
    return document;
}

// Temporary storage holding a document, and the four stores on it (not yet loaded).
struct StoresFixture
{
    explicit StoresFixture(const AppData &document)
    {
        QFile file(storage.dataFile());
        QDir().mkpath(storage.portableDir());
        if (file.open(QIODevice::WriteOnly))
            file.write(document.toJson());
        file.close();
        stores = std::make_unique<AppStores>(*storage.context);
    }
    ~StoresFixture()
    {
        // The stores are reset before the wait, so work they queue while closing is drained too,
        // all before the storage member is destroyed.
        stores.reset();
        storage.context->executor().waitForIdle();
    }

    // Waits for the note store's load; false on time-out.
    bool load()
    {
        NoteProvider &notes = stores->notes();
        if (notes.isLoaded())
            return true;
        QSignalSpy ready(&notes, &NoteProvider::ready);
        // isLoaded is checked again once the spy exists, so a ready emitted between the first
        // check and the spy's creation is not missed; the wait gives up after 10 seconds.
        return notes.isLoaded() || ready.wait(10000);
    }

    NoteProvider &notes() { return stores->notes(); }

    StorageFixture storage;
    std::unique_ptr<AppStores> stores;
};

} // namespace qb::test
