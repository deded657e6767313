#pragma once

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/editor/markdown_preview.h"
#include "ui/shell/app_stores.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace qb::test {

// A shown preview of one note of a loaded note store, with a message bar beside it.
struct PreviewFixture
{
    PreviewFixture() : stores(*storage.context)
    {
        window.resize(640, 480);
        preview = new MarkdownPreview(stores, &window);
        preview->resize(window.size());
        bar = new MessageBar(stores.theme(), &window);
        preview->applyTheme(TesselTheme::forMode(true, stores.theme().accentColor()));
        window.show();
    }

    // Creates a note with content and shows it; false when the store did not load.
    bool show(const QString &content)
    {
        if (!QTest::qWaitFor([this] { return stores.notes().isLoaded(); }))
            return false;
        noteId = await(stores.notes().createNote()).id();
        stores.notes().updateNoteContent(noteId, content);
        preview->setNote(*note());
        return true;
    }

    std::optional<Note> note()
    {
        for (const Note &note : stores.notes().allNotes()) {
            if (note.id() == noteId)
                return note;
        }
        return std::nullopt;
    }

    QTextBrowser *view() const { return preview->textView(); }

    // The format of the first character carrying anchor href; empty when there is none.
    QTextCharFormat anchorFormat(const QString &href) const
    {
        QTextDocument *document = view()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorHref() == href)
                    return it.fragment().charFormat();
            }
        }
        return {};
    }

    // The viewport point in the middle of the first character carrying anchor href;
    // scrolls it into view first. (-1, -1) when there is none.
    QPoint anchorPoint(const QString &href) const
    {
        QTextDocument *document = view()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position());
                view()->setTextCursor(cursor);
                view()->ensureCursorVisible();
                const QRect start = view()->cursorRect(cursor);
                cursor.setPosition(fragment.position() + 1);
                const QRect end = view()->cursorRect(cursor);
                return {(start.left() + end.left()) / 2, start.center().y()};
            }
        }
        return {-1, -1};
    }

    bool click(const QString &href) const
    {
        const QPoint point = anchorPoint(href);
        if (point.x() < 0)
            return false;
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point);
        return true;
    }

    StorageFixture storage;
    AppStores stores;
    QWidget window;
    MarkdownPreview *preview = nullptr;
    MessageBar *bar = nullptr;
    QString noteId;
};

} // namespace qb::test
