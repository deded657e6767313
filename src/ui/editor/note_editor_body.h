#pragma once

#include "core/model/note.h"
#include "ui/theme/tessel_theme.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace qb {

class AppStores;
class EditorHeader;
class EditorStatusBar;
class FormattingToolbar;
class MarkdownPreview;
class MessageBar;
class TrashBanner;

// The editor's current mode: the Markdown source or its rendering.
enum class ViewMode
{
    edit,
    preview,
};

// The editor of one note, alive while that note id stays selected: the trash banner, the
// header, the formatting toolbar, the title and body fields and the status bar. Every
// edit goes to the note store at once under this note's id. A newer record of the same
// note redraws everything; the fields take its text only when it differs from what they
// last sent, so an edit made elsewhere is never overwritten by stale field text.
class NoteEditorBody : public QWidget
{
    Q_OBJECT

public:
    NoteEditorBody(AppStores &stores, const Note &note, const ThemeData &theme, QWidget *parent = nullptr);
    ~NoteEditorBody() override;
    Q_DISABLE_COPY_MOVE(NoteEditorBody)

    const QString &noteId() const { return m_note.id(); }
    const Note &note() const { return m_note; }
    ViewMode viewMode() const { return m_viewMode; }

    // A newer record of the same note.
    void setNote(const Note &note);
    void applyTheme(const ThemeData &theme);
    void retranslate();
    void setMessageBar(MessageBar *bar);

    void setViewMode(ViewMode mode);
    // Gives the keyboard focus to the body: the text field in edit mode, the preview otherwise.
    void focusContent();

    // Loads and rasterises the faces an editor is drawn with, so the first one shown does not
    // wait for the font system.
    static void warmUpFonts(const ThemeData &theme);

    // Puts prefix and suffix around the body field's selection, or appends both when the
    // field has had no selection yet; the caret lands behind the selected text (or the
    // appended prefix) and the field takes the focus. One undo step; the store receives the
    // new text.
    void insertMarkdownFormatting(const QString &prefix, const QString &suffix);
    // The toolbar's link and image actions.
    void insertLink();
    void insertImage();
    void showExportNoteDialog();

    // Whether the body field has a selection (a caret counts): false until it is first
    // focused and again after the program replaced its whole text.
    bool hasBodySelection() const { return m_bodyHasSelection; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _buildTextEditor();
    void _onTitleEdited(const QString &text);
    void _onBodyEdited();
    // Counts an edit the store has queued until it is applied, then takes the newest record.
    void _awaitEdit(QFuture<void> applied);
    // Shows text in the body field without sending it back, keeping the caret where it can.
    void _replaceBodyText(const QString &text);
    void _refreshFromNote();
    void _copyNoteContent();
    void _duplicateNote();
    void _deleteNote();
    void _restoreNote();
    void _deletePermanently();
    void _exportAs(const QString &format);
    // Inserts result for a link over the selection remembered as start..end (end == start
    // or -1: at the caret).
    void _insertLinkResult(int start, int end, const QString &result);
    // Inserts a reference to the image copied to path.
    void _insertImageReference(const QString &path);
    void _showMessage(const QString &text, std::chrono::milliseconds duration);
    bool _isInTrash() const;

    AppStores &m_stores;
    Note m_note;
    ThemeData m_theme;
    ViewMode m_viewMode = ViewMode::edit;
    QPointer<MessageBar> m_messageBar;

    // What the fields last sent to the store (or took from it).
    QString m_sentTitle;
    QString m_sentContent;
    // Edits the store has queued (it waits for a password digest): its records lack them
    // meanwhile, so the fields keep their own text.
    int m_waitingEdits = 0;
    bool m_bodyHasSelection = false;
    bool m_applyingStoreText = false;

    TrashBanner *m_trashBanner = nullptr;
    EditorHeader *m_header = nullptr;
    FormattingToolbar *m_toolbar = nullptr;
    QLineEdit *m_title = nullptr;
    QStackedWidget *m_bodyStack = nullptr;
    QPlainTextEdit *m_body = nullptr;
    MarkdownPreview *m_preview = nullptr;
    EditorStatusBar *m_statusBar = nullptr;
};

} // namespace qb
