/*
 * Shows one note for editing: a trash banner, a header of note actions, a formatting toolbar, a
 * title field, a stack holding the plain-text body or a rendered Markdown preview, and a status
 * bar. Title and body edits go to the note store at once, and `m_sentTitle`/`m_sentContent`
 * remember what was last sent, so the store's echo of the same text leaves the fields alone while
 * text changed elsewhere replaces them. `m_waitingEdits` counts store writes still running; while
 * any run, `setNote` refreshes only the surrounding widgets, and the last one to finish re-applies
 * the selected note. `m_applyingStoreText` keeps programmatic field changes from being sent back
 * as edits. The preview is created the first time preview mode is chosen.
 */
#include "ui/editor/note_editor_body.h"

#include "core/services/media_service.h"
#include "core/services/single_note_export_service.h"
#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/settings_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/dialogs/export_note_dialog.h"
#include "ui/dialogs/link_insert_dialog.h"
#include "ui/editor/editor_header.h"
#include "ui/editor/editor_status_bar.h"
#include "ui/editor/formatting_toolbar.h"
#include "ui/editor/line_spaced_layout.h"
#include "ui/editor/markdown_preview.h"
#include "ui/editor/trash_banner.h"
#include "ui/shell/app_stores.h"

#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace qb {

namespace {

using namespace std::chrono_literals;

constexpr int bodyFontPixelSize = 14;
constexpr int titleFontPixelSize = 24;
constexpr int sideMargin = 24;
// With the body row inset by `sideMargin - 4` (20 px) at the sides, this 20 px bottom margin ends
// the text as far above the status bar as it starts from the column's edges.
constexpr int bodyBottomMargin = sideMargin - 4;
constexpr auto shortMessage = 2000ms;
constexpr auto normalMessage = 4000ms;

QFont bodyFont()
{
    // Consolas when it is installed, otherwise the platform's fixed-pitch font. The Monospace
    // style hint keeps any fallback fixed-pitch.
    QFont font = QFontDatabase::families().contains(QStringLiteral("Consolas"))
                     ? QFont(QStringLiteral("Consolas"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(bodyFontPixelSize);
    return font;
}

// Multiplied by the 14 px body size at the layout's creation: 1.6 × 14 = 22.4 px per line.
constexpr qreal bodyLineHeight = 1.6;

QFont titleFont(const ThemeData &theme)
{
    QFont font = theme.titleLarge.font();
    font.setPixelSize(titleFontPixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

// The field's whole text as the note stores it: blocks joined by line feeds, every other
// character (non-breaking spaces included) as typed.
QString fieldText(const QPlainTextEdit *field)
{
    // `toRawText` keeps non-breaking spaces, which `toPlainText` would turn into plain spaces, but
    // it ends blocks with U+2029. The replace turns those into line feeds, so "a⏎b" is stored as
    // "a\nb".
    QString text = field->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The body's text field, its text ending a side margin above the status bar as it starts a
// side margin from the column's edges; the scroll bar keeps the whole height.
class BodyField : public QPlainTextEdit
{
public:
    explicit BodyField(QWidget *parent) : QPlainTextEdit(parent)
    {
        // Only the viewport gets the bottom margin. The scroll bar lies outside the viewport, so
        // it still runs to the bottom edge.
        setViewportMargins(0, 0, 0, bodyBottomMargin);
    }
};

} // namespace

// The sent title and content start as the note's own text, so a later `setNote` with the same
// record replaces neither field. A note whose content is only whitespace, such as "  \n", opens in
// edit mode even when the default view is preview.
NoteEditorBody::NoteEditorBody(AppStores &stores, const Note &note, const ThemeData &theme, QWidget *parent)
    : QWidget(parent), m_stores(stores), m_note(note), m_theme(theme), m_sentTitle(note.title()),
      m_sentContent(note.content())
{
    setObjectName(QStringLiteral("noteEditorBody"));
    // The mode is chosen once per note.
    m_viewMode = !note.content().trimmed().isEmpty() &&
                         m_stores.settings().defaultViewMode() == DefaultViewMode::preview
                     ? ViewMode::preview
                     : ViewMode::edit;

    m_trashBanner = new TrashBanner(m_stores.locale(), this);
    m_header = new EditorHeader(m_stores, this);
    m_toolbar = new FormattingToolbar(m_stores.theme(), *this, this);

    m_title = new QLineEdit(note.title(), this);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setFrame(false);
    m_title->setPlaceholderText(QStringLiteral("Note Title..."));
    // Puts the caret at the start, so a title longer than the field shows its beginning.
    m_title->setCursorPosition(0);

    m_bodyStack = new QStackedWidget(this);
    // Built before the status bar and before `applyTheme`/`retranslate` below, which both use
    // `m_body`.
    _buildTextEditor();

    m_statusBar = new EditorStatusBar(m_stores.notes(), m_stores.locale(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_trashBanner);
    layout->addWidget(m_header);
    layout->addWidget(m_toolbar);
    auto *titleRow = new QVBoxLayout;
    titleRow->setContentsMargins(sideMargin, 10, sideMargin, 6);
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);
    auto *bodyRow = new QVBoxLayout;
    // Four pixels less than the title row. The body document's default 4 px margin brings its text
    // back to the title's 24 px inset.
    bodyRow->setContentsMargins(sideMargin - 4, 0, sideMargin - 4, 0);
    bodyRow->addWidget(m_bodyStack);
    // A stretch of 1 gives the body all the height the other rows leave.
    layout->addLayout(bodyRow, 1);
    layout->addWidget(m_statusBar);

    connect(m_title, &QLineEdit::textChanged, this, &NoteEditorBody::_onTitleEdited);
    connect(m_trashBanner, &TrashBanner::restoreRequested, this, &NoteEditorBody::_restoreNote);
    connect(m_trashBanner, &TrashBanner::deletePermanentlyRequested, this,
            &NoteEditorBody::_deletePermanently);
    connect(m_header, &EditorHeader::folderChosen, this,
            [this](const QString &folderId) { m_stores.notes().updateNoteFolder(m_note.id(), folderId); });
    connect(m_header, &EditorHeader::viewModeChosen, this, &NoteEditorBody::setViewMode);
    connect(m_header, &EditorHeader::copyRequested, this, &NoteEditorBody::_copyNoteContent);
    connect(m_header, &EditorHeader::duplicateRequested, this, &NoteEditorBody::_duplicateNote);
    connect(m_header, &EditorHeader::exportRequested, this, &NoteEditorBody::showExportNoteDialog);
    connect(m_header, &EditorHeader::favoriteRequested, this,
            [this] { m_stores.notes().toggleNoteFavorite(m_note.id()); });
    connect(m_header, &EditorHeader::pinRequested, this,
            [this] { m_stores.notes().toggleNotePin(m_note.id()); });
    connect(m_header, &EditorHeader::deleteRequested, this, &NoteEditorBody::_deleteNote);

    setTabOrder(m_title, m_body);
    applyTheme(theme);
    retranslate();
    // `applyTheme` has already run, so a preview created here gets the current theme.
    // `_refreshFromNote` then fills the banner, header and status bar.
    setViewMode(m_viewMode);
    _refreshFromNote();
}

NoteEditorBody::~NoteEditorBody()
{
    // Edits arriving while the fields are torn down belong to no one.
    m_applyingStoreText = true;
    // No FocusIn from the field being torn down reaches `eventFilter` after this point.
    m_body->removeEventFilter(this);
}

void NoteEditorBody::_buildTextEditor()
{
    m_body = new BodyField(m_bodyStack);
    auto *document = new QTextDocument(m_body);
    document->setDocumentLayout(new LineSpacedLayout(document, bodyLineHeight * bodyFontPixelSize));
    m_body->setDocument(document);
    m_body->setObjectName(QStringLiteral("bodyField"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setFont(bodyFont());
    m_body->setPlaceholderText(m_stores.locale().noteContentHint());
    // Filled before `textChanged` is connected below, so the initial text is not sent to the store
    // as an edit.
    m_body->setPlainText(m_note.content());
    m_body->installEventFilter(this);
    m_bodyStack->addWidget(m_body);
    connect(m_body, &QPlainTextEdit::textChanged, this, &NoteEditorBody::_onBodyEdited);
}

// Once the body has had focus, its cursor counts as the place for toolbar insertions. Until then
// `m_bodyHasSelection` is false and `insertMarkdownFormatting` appends at the end of the text.
// `_replaceBodyText` clears the flag again when it replaces the text of an unfocused field.
bool NoteEditorBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::FocusIn)
        m_bodyHasSelection = true;
    return QWidget::eventFilter(watched, event);
}

void NoteEditorBody::setMessageBar(MessageBar *bar)
{
    m_messageBar = bar;
}

void NoteEditorBody::setNote(const Note &note)
{
    m_note = note;
    // With edits still being written, this record may hold text older than the fields, so only the
    // surrounding widgets are refreshed. `_awaitEdit` calls `setNote` again once the last write
    // finishes.
    if (m_waitingEdits > 0) {
        _refreshFromNote();
        return;
    }
    // Text from elsewhere (an import, a task box, a restored copy) replaces what the fields
    // hold; the fields' own edits come back unchanged and leave them alone.
    if (note.title() != m_sentTitle) {
        const int caret = m_title->cursorPosition();
        m_applyingStoreText = true;
        m_title->setText(note.title());
        // Keeps the caret where it was, clamped to the new length. A caret at 10 with the new
        // title "Plan" lands at 4.
        m_title->setCursorPosition(std::min(caret, int(note.title().size())));
        m_applyingStoreText = false;
        m_sentTitle = note.title();
    }
    // Compared with what was last sent rather than with the field, so an echo of the field's own
    // edit does not reset its caret.
    if (note.content() != m_sentContent)
        _replaceBodyText(note.content());
    _refreshFromNote();
}

void NoteEditorBody::_replaceBodyText(const QString &text)
{
    // `setPlainText` resets the selection and the scroll position, so both are saved first.
    const int anchor = m_body->textCursor().anchor();
    const int position = m_body->textCursor().position();
    const int scroll = m_body->verticalScrollBar()->value();
    m_applyingStoreText = true;
    m_body->setPlainText(text);
    m_applyingStoreText = false;
    // Recording the text as sent means the store's later echo of it compares equal and leaves the
    // field alone.
    m_sentContent = text;
    if (m_body->hasFocus()) {
        const int length = int(text.size());
        QTextCursor caret(m_body->document());
        // Clamped to the new length. Anchor 3 and position 50 in a text now 20 characters long
        // select 3..20.
        caret.setPosition(std::min(anchor, length));
        caret.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
        m_body->setTextCursor(caret);
        m_body->verticalScrollBar()->setValue(scroll);
    } else {
        // An unfocused field's old caret no longer points into this text, so later toolbar
        // insertions append at the end.
        m_bodyHasSelection = false;
    }
}

bool NoteEditorBody::_isInTrash() const
{
    const NoteProvider &notes = m_stores.notes();
    // The note itself, not the view: a note restored while the trash is shown is live, and
    // the banner's button would delete it for good.
    return m_note.isDeleted() || notes.isInTrash(m_note);
}

void NoteEditorBody::_refreshFromNote()
{
    const bool inTrash = _isInTrash();
    m_trashBanner->setVisible(inTrash);
    m_header->setNote(m_note, inTrash);
    // The preview is fed only while it is shown. `setViewMode` gives it the current note whenever
    // it is switched to.
    if (m_viewMode == ViewMode::preview && m_preview)
        m_preview->setNote(m_note);
    m_statusBar->setNote(m_note);
}

void NoteEditorBody::setViewMode(ViewMode mode)
{
    m_viewMode = mode;
    m_header->setViewMode(mode);
    m_toolbar->setVisible(mode == ViewMode::edit);
    if (mode == ViewMode::preview) {
        if (!m_preview) {
            m_preview = new MarkdownPreview(m_stores, m_bodyStack);
            m_preview->applyTheme(m_theme);
            m_bodyStack->addWidget(m_preview);
            // The preview has already sent its rewrite to the store. The body takes the same text,
            // and `_replaceBodyText` records it as sent, so the store's echo does not replace the
            // field a second time.
            connect(m_preview, &MarkdownPreview::contentRewritten, this, [this](const QString &content) {
                if (content != m_sentContent)
                    _replaceBodyText(content);
            });
        }
        // Brings in any edits made in edit mode since the preview last rendered.
        m_preview->setNote(m_note);
        m_bodyStack->setCurrentWidget(m_preview);
    } else {
        m_bodyStack->setCurrentWidget(m_body);
    }
}

void NoteEditorBody::focusContent()
{
    // The body field in edit mode, the rendered text in preview mode: where typing or
    // scrolling with the keys goes on.
    if (m_viewMode == ViewMode::preview && m_preview)
        m_preview->textView()->setFocus(Qt::OtherFocusReason);
    else
        m_body->setFocus(Qt::OtherFocusReason);
}

void NoteEditorBody::_onTitleEdited(const QString &text)
{
    // Skips changes made by `setNote` and changes back to the text already sent.
    if (m_applyingStoreText || text == m_sentTitle)
        return;
    // Recorded before sending, so the store's echo matches and `setNote` leaves the field alone.
    m_sentTitle = text;
    _awaitEdit(m_stores.notes().updateNoteTitle(m_note.id(), text));
}

void NoteEditorBody::_onBodyEdited()
{
    // Ignores `setPlainText` calls from `setNote`, from the preview's rewrites and from teardown.
    if (m_applyingStoreText)
        return;
    QString text = fieldText(m_body);
    // Format-only changes of the document come here too.
    if (text == m_sentContent)
        return;
    m_sentContent = std::move(text);
    _awaitEdit(m_stores.notes().updateNoteContent(m_note.id(), m_sentContent));
}

void NoteEditorBody::_awaitEdit(QFuture<void> applied)
{
    // A write that has already finished adds nothing to wait for.
    if (applied.isFinished())
        return;
    ++m_waitingEdits;
    // The continuation runs with this editor as its context. Two quick edits raise the count to 2:
    // the first to finish lowers it to 1 and returns, and the second lowers it to 0 and applies
    // the selected note, if it is still this one.
    applied.then(this, [this] {
        if (--m_waitingEdits > 0)
            return;
        const std::optional<Note> note = m_stores.notes().selectedNote();
        if (note && note->id() == m_note.id())
            setNote(*note);
    });
}

void NoteEditorBody::insertMarkdownFormatting(const QString &prefix, const QString &suffix)
{
    QTextCursor edit(m_body->document());
    // With a selection, e.g. "bold" at 5..9 with "**" and "**", the result is "**bold**" with the
    // caret at 5 + 2 + 4 = 11, before the closing markers. With a caret but no selection, start
    // equals end and the markers go in at the caret.
    if (m_bodyHasSelection) {
        const QTextCursor selection = m_body->textCursor();
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        QString selected = selection.selectedText();
        // `selectedText` separates lines with U+2029, which the note stores as line feeds.
        selected.replace(QChar::ParagraphSeparator, u'\n');
        edit.setPosition(start);
        edit.setPosition(end, QTextCursor::KeepAnchor);
        edit.insertText(prefix + selected + suffix);
        QTextCursor caret(m_body->document());
        caret.setPosition(start + int(prefix.size() + selected.size()));
        m_body->setTextCursor(caret);
    } else {
        // The body has not been focused, so the markers are appended at the end, with the caret
        // placed between prefix and suffix.
        edit.movePosition(QTextCursor::End);
        const int end = edit.position();
        edit.insertText(prefix + suffix);
        QTextCursor caret(m_body->document());
        caret.setPosition(end + int(prefix.size()));
        m_body->setTextCursor(caret);
    }
    // Typing goes on where the markers were put, not into the clicked button.
    if (m_viewMode == ViewMode::edit)
        m_body->setFocus(Qt::OtherFocusReason);
}

void NoteEditorBody::insertLink()
{
    const QTextCursor cursor = m_body->textCursor();
    // The range is captured before the dialog opens. It is -1 when the body was never focused.
    const int start = m_bodyHasSelection ? cursor.selectionStart() : -1;
    const int end = m_bodyHasSelection ? cursor.selectionEnd() : -1;
    QString displayText;
    // Only a real selection becomes the link's display text. A plain caret leaves it empty.
    if (start >= 0 && start != end) {
        displayText = cursor.selectedText();
        displayText.replace(QChar::ParagraphSeparator, u'\n');
    }
    auto *dialog =
        new LinkInsertDialog(m_stores.theme(), m_stores.context().dialogs(), displayText, window());
    // Tied to this editor: when another note is selected meanwhile, the link is dropped.
    connect(dialog, &LinkInsertDialog::linkChosen, this,
            [this, start, end](const QString &link) { _insertLinkResult(start, end, link); });
    DialogBackdrop::open(dialog, m_theme.dialogRadius);
    // After the backdrop has given the focus back to where it was: the typing goes on
    // behind the inserted link.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && m_viewMode == ViewMode::edit)
            m_body->setFocus(Qt::OtherFocusReason);
    });
}

void NoteEditorBody::_insertLinkResult(int start, int end, const QString &result)
{
    if (result.isEmpty())
        return;
    // Without a captured range, the link goes in at the caret, or at the end of the text if the
    // body was never focused.
    if (start < 0 || end < 0 || start == end) {
        insertMarkdownFormatting(result, QString());
        return;
    }
    // The text may have shrunk while the dialog was open.
    const int length = m_body->document()->characterCount() - 1;
    QTextCursor edit(m_body->document());
    edit.setPosition(std::min(start, length));
    edit.setPosition(std::min(end, length), QTextCursor::KeepAnchor);
    edit.insertText(result);
    QTextCursor caret(m_body->document());
    caret.setPosition(std::min(start, length) + int(result.size()));
    m_body->setTextCursor(caret);
}

void NoteEditorBody::insertImage()
{
    const std::optional<QString> path =
        m_stores.context().dialogs().openFile(QStringLiteral("Select Screenshot or Image"),
                                              QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)"));
    // A cancelled or empty choice inserts nothing.
    if (!path || path->isEmpty())
        return;
    // The reference points at the stored copy that `saveImageFile` returns, not at the picked
    // file, and nothing is inserted when no copy is returned.
    MediaService::saveImageFile(m_stores.context(), *path)
        .then(this, [this](const std::optional<QString> &stored) {
            if (stored)
                _insertImageReference(*stored);
        });
}

void NoteEditorBody::_insertImageReference(const QString &path)
{
    // Encoding the file URL turns spaces into %20, which keeps the Markdown link target as one
    // unbroken token.
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    // The surrounding line feeds put the image reference on a line of its own.
    insertMarkdownFormatting(QStringLiteral("\n![Screenshot](") + uri + QStringLiteral(")\n"), QString());
}

void NoteEditorBody::_copyNoteContent()
{
    // Copies the field rather than `m_note`, so edits not yet stored are included. An empty body
    // copies nothing and shows no message.
    const QString text = fieldText(m_body);
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    _showMessage(QStringLiteral("📋 Copied note content to clipboard (メモ本文をコピーしました)"),
                 shortMessage);
}

void NoteEditorBody::_duplicateNote()
{
    m_stores.notes().duplicateNote(m_note.id());
    _showMessage(QStringLiteral("Note duplicated (メモを複製しました)"), shortMessage);
}

void NoteEditorBody::_deleteNote()
{
    const QString id = m_note.id();
    // An untitled note is named "Note" in the message.
    const QString title = m_note.title().isEmpty() ? QStringLiteral("Note") : m_note.title();
    NoteProvider &notes = m_stores.notes();
    // The deletion happens even when there is no message bar, but then no Undo is offered.
    notes.softDeleteNote(id);
    if (!m_messageBar)
        return;
    m_messageBar->clear();
    m_messageBar->showMessage(
        u'"' + title + QStringLiteral("\" moved to Trash"), QStringLiteral("Undo"),
        [&notes, id] { notes.restoreNote(id); }, normalMessage);
}

void NoteEditorBody::_restoreNote()
{
    m_stores.notes().restoreNote(m_note.id());
    _showMessage(m_stores.locale().restoreNoteBtn(), normalMessage);
}

void NoteEditorBody::_deletePermanently()
{
    m_stores.notes().permanentlyDeleteNote(m_note.id());
}

void NoteEditorBody::showExportNoteDialog()
{
    auto *dialog = new ExportNoteDialog(m_stores.theme(), m_stores.locale(), window());
    connect(dialog, &ExportNoteDialog::formatChosen, this, &NoteEditorBody::_exportAs);
    DialogBackdrop::open(dialog, m_theme.dialogRadius);
}

void NoteEditorBody::_exportAs(const QString &format)
{
    QPointer<NoteEditorBody> self(this);
    QPointer<MessageBar> bar(m_messageBar);
    // The message bar, when there is one, is the continuation's context, so a failure can still be
    // reported after this editor is gone. The success message also needs the editor itself,
    // through `self`.
    QObject *context = bar ? static_cast<QObject *>(bar.data()) : this;
    LocaleProvider &locale = m_stores.locale();
    SingleNoteExportService::exportSingleNote(m_stores.context(), m_note.content(), format, m_note.title())
        .then(context, [self, bar, format, &locale](const NoteExportResult &result) {
            // Without a message bar the outcome is not shown. Outcomes other than written or
            // failed show nothing either.
            if (!bar)
                return;
            if (result.outcome == NoteExportResult::Outcome::written && self) {
                bar->clear();
                bar->showMessage(QStringLiteral("Exported %1 note to %2")
                                     .arg(ExportNoteDialog::formatName(format), result.path),
                                 normalMessage);
            } else if (result.outcome == NoteExportResult::Outcome::failed) {
                // The user must know no file was written, whichever note is shown now.
                bar->clear();
                bar->showMessage(locale.choose(QStringLiteral("Export failed: "),
                                               QStringLiteral("エクスポートに失敗しました: ")) +
                                     result.error,
                                 normalMessage);
            }
        });
}

void NoteEditorBody::_showMessage(const QString &text, std::chrono::milliseconds duration)
{
    if (!m_messageBar)
        return;
    // Clears first, so the new message replaces any shown one.
    m_messageBar->clear();
    m_messageBar->showMessage(text, duration);
}

void NoteEditorBody::warmUpFonts(const ThemeData &theme)
{
    QFont statusFont = theme.bodySmall.font();
    statusFont.setWeight(QFont::DemiBold);
    // The same five fonts, made the same way as in this file, the last being a demi-bold
    // `bodySmall`.
    qb::warmUpFonts(
        {bodyFont(), titleFont(theme), theme.bodyMedium.font(), theme.bodySmall.font(), statusFont});
}

void NoteEditorBody::retranslate()
{
    m_body->setPlaceholderText(m_stores.locale().noteContentHint());
    m_title->setAccessibleName(
        m_stores.locale().choose(QStringLiteral("Note title"), QStringLiteral("メモのタイトル")));
    m_body->setAccessibleName(
        m_stores.locale().choose(QStringLiteral("Note body"), QStringLiteral("メモ本文")));
    m_trashBanner->retranslate();
    m_header->retranslate();
    m_statusBar->refreshSaveStatus();
}

void NoteEditorBody::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_title->setFont(titleFont(theme));
    // A light tint of the accent under the selection, so the text keeps its own colour there
    // (the palette's text on the accent would be dark on dark, or white on a pale tint).
    const QString selection =
        cssColor(QColor(theme.primary.red(), theme.primary.green(), theme.primary.blue(), 90));
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                          "selection-background-color: %2; selection-color: %1; }")
                               .arg(cssColor(theme.textPrimary), selection));
    m_body->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: %1; "
                                         "selection-background-color: %2; selection-color: %1; }")
                              .arg(cssColor(theme.textPrimary), selection));
    // The placeholder colour is set through the palette rather than the style sheets.
    for (QWidget *field : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_body)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, theme.textMuted);
        palette.setColor(QPalette::Text, theme.textPrimary);
        field->setPalette(palette);
    }
    m_trashBanner->applyTheme(theme);
    m_header->applyTheme(theme);
    m_toolbar->applyTheme(theme);
    m_statusBar->applyTheme(theme);
    // A preview created later takes `m_theme` when it is made.
    if (m_preview)
        m_preview->applyTheme(theme);
}

} // namespace qb
