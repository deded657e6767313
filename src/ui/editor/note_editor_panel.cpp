#include "ui/editor/note_editor_panel.h"

#include "core/state/deferred_call.h"
#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "ui/components/message_bar.h"
#include "ui/editor/note_editor_body.h"
#include "ui/shell/app_stores.h"
#include "ui/theme/icons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qb {

NoteEditorPanel::NoteEditorPanel(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("noteEditorPanel"));
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Note editor"));

    m_prompt = new QWidget(this);
    m_prompt->setObjectName(QStringLiteral("selectNotePrompt"));
    auto *promptLayout = new QVBoxLayout(m_prompt);
    promptLayout->addStretch();
    m_promptIcon = icons::label(u"edit_note_rounded", 64, m_prompt);
    promptLayout->addWidget(m_promptIcon, 0, Qt::AlignHCenter);
    promptLayout->addSpacing(12);
    m_promptText = new QLabel(m_prompt);
    m_promptText->setObjectName(QStringLiteral("selectNotePromptText"));
    m_promptText->setAlignment(Qt::AlignCenter);
    m_promptText->setWordWrap(true);
    promptLayout->addWidget(m_promptText);
    promptLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_prompt);

    connect(&m_stores.notes(), &NoteProvider::changed, this, &NoteEditorPanel::_rebuild);
    connect(&m_stores.locale(), &LocaleProvider::changed, this, &NoteEditorPanel::_retranslate);
    _retranslate();
    _rebuild();
    warmUpAfterFirstPaint(
        *this, [this] { return !m_stores.notes().isLoaded(); },
        [this] { NoteEditorBody::warmUpFonts(m_theme); });
}

void NoteEditorPanel::setMessageBar(MessageBar *bar)
{
    m_messageBar = bar;
    if (m_body)
        m_body->setMessageBar(bar);
}

void NoteEditorPanel::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    QPalette promptPalette = m_prompt->palette();
    promptPalette.setColor(QPalette::WindowText, theme.textMuted);
    m_promptIcon->setPalette(promptPalette);
    m_promptText->setPalette(promptPalette);
    QFont font = theme.bodyLarge.font();
    m_promptText->setFont(font);
    if (m_body)
        m_body->applyTheme(theme);
    update();
}

void NoteEditorPanel::_retranslate()
{
    m_promptText->setText(m_stores.locale().selectNotePrompt());
    if (m_body)
        m_body->retranslate();
}

void NoteEditorPanel::_rebuild()
{
    const NoteProvider &store = m_stores.notes();
    if (!m_sawLoaded && store.isLoaded()) {
        m_sawLoaded = true;
        // The collection has just arrived: its cards paint first, and the editor of the
        // selected note is built in the pass after, so the list does not wait for it.
        if (!m_body) {
            afterQueuedEvents(this, [this] { _rebuild(); });
            return;
        }
    }
    const std::optional<Note> note = store.selectedNote();
    if (m_body && note && m_body->noteId() == note->id()) {
        m_body->setNote(*note);
        return;
    }
    // Typing in the editor of a note that goes away (deleted, duplicated, another one picked
    // by a shortcut) carries on in the editor of the next one; hiding the focused editor
    // would hand the focus to whatever comes next in the window's chain.
    const bool hadFocus = m_body && m_body->isAncestorOf(window()->focusWidget());
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    if (m_body) {
        // The old editor may be running the handler that changed the selection: it leaves
        // the column now and is deleted once that handler has returned.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (!note) {
        // While the collection loads the column stays quiet: nothing is there to select yet.
        m_prompt->setVisible(store.isLoaded());
        setFocusPolicy(Qt::ClickFocus);
        return;
    }
    m_prompt->hide();
    // A click on the editor's header, toolbar or margins leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    m_body = new NoteEditorBody(m_stores, *note, m_theme, this);
    m_body->setMessageBar(m_messageBar);
    layout()->addWidget(m_body);
    // Placed at once, so a click right after the selection already lands in the fields.
    layout()->activate();
    m_body->show();
    if (hadFocus)
        m_body->focusContent();
}

void NoteEditorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
}

} // namespace qb
