#pragma once

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/components/note_mime.h"
#include "ui/shell/app_stores.h"
#include "ui/sidebar/folder_sidebar.h"
#include "ui/sidebar/folder_tile.h"
#include "ui/sidebar/sidebar_nav_item.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace qb::test {

// A sidebar and a message bar in a window, on the default collection (Work, Ideas and
// Code Snippets with one note each; the Work note is a favourite).
struct SidebarFixture
{
    SidebarFixture() : stores(*storage.context)
    {
        window.resize(280, 640);
        sidebar = new FolderSidebar(stores, &window);
        sidebar->setGeometry(0, 0, 260, 640);
        messageBar = new MessageBar(stores.theme(), &window);
        window.show();
    }

    bool ready()
    {
        return QTest::qWaitForWindowExposed(&window) &&
               QTest::qWaitFor([this] { return notes().isLoaded(); });
    }

    NoteProvider &notes() { return stores.notes(); }
    Folder folder(int index) { return notes().folders().at(index); }
    FolderTile *tile(int index) { return sidebar->tiles().at(index); }
    // The live note of the folder at index (each default folder holds one).
    Note noteIn(int folderIndex)
    {
        const QString id = folder(folderIndex).id();
        for (const Note &note : notes().notes()) {
            if (note.folderId() == id)
                return note;
        }
        return notes().notes().first();
    }

    StorageFixture storage;
    AppStores stores;
    QWidget window;
    FolderSidebar *sidebar = nullptr;
    MessageBar *messageBar = nullptr;
};

inline std::unique_ptr<QMimeData> noteMime(const QString &noteId)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(noteMimeType, noteId.toUtf8());
    return mime;
}

// Drags mime over the middle of target (enter, then move); true when the target accepts.
inline bool dragOver(QWidget *target, const QMimeData *mime, QPoint pos = {})
{
    if (pos.isNull())
        pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

// Drops mime on target at pos (after a drag over it); true when the drop was taken.
inline bool drop(QWidget *target, const QMimeData *mime, QPoint pos = {})
{
    if (pos.isNull())
        pos = target->rect().center();
    dragOver(target, mime, pos);
    QDropEvent event(QPointF(pos), Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

inline void leaveDrag(QWidget *target)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(target, &event);
}

inline void hover(QWidget *target, bool inside)
{
    if (inside) {
        const QPointF pos = target->rect().center();
        QEnterEvent event(pos, target->mapTo(target->window(), pos), target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace qb::test
