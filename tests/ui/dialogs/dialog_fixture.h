/*
 * Builds data for the dialog tests: folders and notes with fixed timestamps, a file-writing
 * helper, and loadCollection. loadCollection replaces the running app's collection with a whole
 * AppData by writing it as JSON into the temporary directory and running the store's import, with
 * a scripted answer to the import's file dialog.
 */
#pragma once

#include "../shell/app_fixture.h"

#include "core/model/app_data.h"

#include <QFile>
#include <QStringList>

namespace qb::test {

// The few fields a dialog test sets on a note; the rest take fixed values.
struct NoteFields
{
    // Plain UTF-8 C strings, converted to QString when the note is built.
    const char *id;
    const char *folderId;
    const char *title;
    const char *content;
    bool favorite = false;
    bool deleted = false;
    QStringList tags = {};
};

// The name repeats the id; isProtected is set exactly when a password is given.
inline Folder fixtureFolder(const char *id, bool deleted = false, std::optional<QString> password = {})
{
    FolderInit init;
    init.id = QString::fromUtf8(id);
    init.name = QString::fromUtf8(id);
    init.iconName = QStringLiteral("folder");
    init.isDeleted = deleted;
    init.isProtected = password.has_value();
    init.password = std::move(password);
    // The parse result is dereferenced without a check; the literal is fixed.
    init.createdAt = *Timestamp::parse(std::string_view("2024-01-01T00:00:00.000"));
    return Folder(init);
}

inline Note fixtureNote(const NoteFields &fields)
{
    const Timestamp time = *Timestamp::parse(std::string_view("2024-01-02T00:00:00.000"));
    NoteInit init;
    init.id = QString::fromUtf8(fields.id);
    init.folderId = QString::fromUtf8(fields.folderId);
    init.title = QString::fromUtf8(fields.title);
    init.content = QString::fromUtf8(fields.content);
    init.isFavorite = fields.favorite;
    init.isDeleted = fields.deleted;
    // deletedAt is set only for deleted notes and left unset otherwise.
    if (fields.deleted)
        init.deletedAt = time;
    init.tags = fields.tags;
    init.createdAt = time;
    init.updatedAt = time;
    return Note(init);
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check here returns only from writeBytes; QTest records the failure, but the caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Replaces the app's collection by document through the store's own import.
inline void loadCollection(AppFixture &app, const AppData &document)
{
    const QString path = app.storage.dir.filePath(QStringLiteral("fixture.json"));
    writeBytes(path, document.toJson());
    // Set before importData runs, so the scripted dialogs answer the import's file prompt with
    // this path.
    app.storage.dialogs.nextAnswer = path;
    // await waits for the import to finish, and its result must test true.
    QVERIFY(await(app.notes().importData()));
}

} // namespace qb::test
