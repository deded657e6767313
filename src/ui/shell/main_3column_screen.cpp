#include "ui/shell/main_3column_screen.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/dialogs/help_guide_dialog.h"
#include "ui/dialogs/quillbay_command_palette.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/editor/note_editor_body.h"
#include "ui/editor/note_editor_panel.h"
#include "ui/notelist/note_list_panel.h"
#include "ui/shell/app_stores.h"
#include "ui/shell/custom_title_bar.h"
#include "ui/shell/resize_divider.h"
#include "ui/sidebar/folder_sidebar.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace qb {

Main3ColumnScreen::Main3ColumnScreen(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("main3ColumnScreen"));
    ThemeProvider &theme = m_stores.theme();
    m_theme = TesselTheme::forMode(theme.isDark(), theme.accentColor());
    m_titleBar = new CustomTitleBar(theme, m_stores.locale(), this);
    connect(m_titleBar, &CustomTitleBar::toggleFocusModeRequested, this,
            &Main3ColumnScreen::_toggleFocusMode);
    connect(m_titleBar, &CustomTitleBar::showHelpRequested, this, &Main3ColumnScreen::_showHelpGuide);
    connect(m_titleBar, &CustomTitleBar::showSettingsRequested, this,
            &Main3ColumnScreen::_showSettingsDialog);

    // Each side column draws at its full width inside a container that clips it, so zen
    // mode slides the content out of view instead of squeezing it.
    m_sidebarClip = new QWidget(this);
    m_sidebarClip->setObjectName(QStringLiteral("sidebarColumn"));
    m_sidebar = new FolderSidebar(m_stores, m_sidebarClip);
    m_listClip = new QWidget(this);
    m_listClip->setObjectName(QStringLiteral("noteListColumn"));
    m_noteList = new NoteListPanel(m_stores, m_listClip);
    m_editor = new NoteEditorPanel(m_stores, this);
    m_sidebarDivider = _buildResizeDivider(&Main3ColumnScreen::dragSidebarDivider);
    m_sidebarDivider->setObjectName(QStringLiteral("sidebarDivider"));
    m_listDivider = _buildResizeDivider(&Main3ColumnScreen::dragListDivider);
    m_listDivider->setObjectName(QStringLiteral("noteListDivider"));
    // Made after the columns, the dividers stack above the column edges they overlap.

    m_messageBar = new MessageBar(theme, this);
    m_messageBar->setObjectName(QStringLiteral("messageBar"));
    m_noteList->setMessageBar(m_messageBar);
    m_editor->setMessageBar(m_messageBar);

    m_zenAnimation.setDuration(zenAnimationMs);
    m_zenAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_zenAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Setting new start and end values on the stopped animation reports a value too
        // (its old end time applied to the new end): only a running slide moves columns.
        if (m_zenAnimation.state() == QAbstractAnimation::Running)
            setZenProgress(value.toReal());
    });

    // The title bar, the sidebar and the list took this theme as they were made.
    m_editor->applyTheme(m_theme);
    m_sidebarDivider->setLineColor(m_theme.border);
    m_listDivider->setLineColor(m_theme.border);
    qApp->installEventFilter(this);
}

Main3ColumnScreen::~Main3ColumnScreen()
{
    qApp->removeEventFilter(this);
}

ResizeDivider *Main3ColumnScreen::_buildResizeDivider(void (Main3ColumnScreen::*onDrag)(int))
{
    auto *divider = new ResizeDivider(this);
    connect(divider, &ResizeDivider::dragged, this, onDrag);
    return divider;
}

Main3ColumnScreen::ColumnWidths Main3ColumnScreen::_fittedWidths() const
{
    const int room = width() - minEditorWidth;
    const int sidebar = std::clamp(room - minListWidth, minSidebarWidth, m_sidebarWidth);
    const int list = std::clamp(room - sidebar, minListWidth, m_listWidth);
    return {sidebar, list};
}

void Main3ColumnScreen::dragSidebarDivider(int distance)
{
    // A drag starts from what is shown; the other column's width stays as shown too.
    const ColumnWidths shown = _fittedWidths();
    const int limit = std::clamp(width() - minEditorWidth - shown.list, minSidebarWidth, maxSidebarWidth);
    m_sidebarWidth = std::clamp(shown.sidebar + distance, minSidebarWidth, limit);
    m_listWidth = shown.list;
    layoutColumns();
}

void Main3ColumnScreen::dragListDivider(int distance)
{
    const ColumnWidths shown = _fittedWidths();
    const int limit = std::clamp(width() - minEditorWidth - shown.sidebar, minListWidth, maxListWidth);
    m_listWidth = std::clamp(shown.list + distance, minListWidth, limit);
    m_sidebarWidth = shown.sidebar;
    layoutColumns();
}

void Main3ColumnScreen::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_titleBar->applyTheme(theme);
    m_sidebar->applyTheme(theme);
    m_noteList->applyTheme(theme);
    m_editor->applyTheme(theme);
    m_sidebarDivider->setLineColor(theme.border);
    m_listDivider->setLineColor(theme.border);
    update();
}

void Main3ColumnScreen::trigger(AppIntent intent)
{
    NoteProvider &notes = m_stores.notes();
    // Commands that change notes or folders wait until the collection has been loaded.
    const bool changesData = intent == AppIntent::createNote || intent == AppIntent::createFolder ||
                             intent == AppIntent::toggleFavorite || intent == AppIntent::togglePin ||
                             intent == AppIntent::deleteNote;
    if (changesData && !notes.isLoaded())
        return;
    switch (intent) {
    case AppIntent::openCommandPalette:
        _showCommandPalette();
        break;
    case AppIntent::createNote:
        notes.createNote();
        break;
    case AppIntent::createFolder:
        _showCreateFolderDialog();
        break;
    case AppIntent::focusSearch:
        m_noteList->focusSearch();
        break;
    case AppIntent::toggleFocusMode:
        _toggleFocusMode();
        break;
    case AppIntent::toggleTheme:
        m_stores.theme().toggleTheme();
        break;
    case AppIntent::toggleFavorite:
        if (const auto note = notes.selectedNote())
            notes.toggleNoteFavorite(note->id());
        break;
    case AppIntent::togglePin:
        if (const auto note = notes.selectedNote())
            notes.toggleNotePin(note->id());
        break;
    case AppIntent::deleteNote:
        if (const auto note = notes.selectedNote())
            notes.deleteNote(note->id());
        break;
    case AppIntent::openSettings:
        _showSettingsDialog();
        break;
    case AppIntent::showShortcutsHelp:
        _showHelpGuide();
        break;
    }
}

bool Main3ColumnScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard map sees every key press meant for this window first, wherever the
    // focus is (or before anything has it), but not those of dialogs and menus.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    if (!isVisible())
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const std::optional<AppIntent> intent = intentForKey(keyEvent->key(), keyEvent->modifiers());
    if (!intent)
        return false;
    const bool dialogOpen = DialogBackdrop::over(window()) != nullptr;
    if (target->window() != window() && !(dialogOpen && _opensOverWindow(target->window())))
        return false;
    // While a dialog is open over the window, the scrim has the window's keys; only the theme
    // key goes on working, and the open dialog shows the new theme at once.
    if (dialogOpen && *intent != AppIntent::toggleTheme)
        return false;
    if (!keyEvent->isAutoRepeat())
        trigger(*intent);
    return true;
}

bool Main3ColumnScreen::_opensOverWindow(const QWidget *dialogWindow) const
{
    for (const QWidget *w = dialogWindow; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == window())
            return true;
    }
    return false;
}

void Main3ColumnScreen::_focusEditor()
{
    if (NoteEditorBody *body = m_editor->body())
        body->focusContent();
}

void Main3ColumnScreen::_toggleFocusMode()
{
    m_focusMode = !m_focusMode;
    m_titleBar->setFocusMode(m_focusMode);
    m_sidebarDivider->setVisible(!m_focusMode);
    m_listDivider->setVisible(!m_focusMode);
    if (!m_focusMode) {
        m_sidebarClip->setVisible(true);
        m_listClip->setVisible(true);
    }
    m_zenAnimation.stop();
    m_zenAnimation.setStartValue(m_zenProgress);
    m_zenAnimation.setEndValue(m_focusMode ? 1.0 : 0.0);
    m_zenAnimation.start();
    // The dividers leave or come back at once, not when the slide ends.
    layoutColumns();
}

void Main3ColumnScreen::setZenProgress(qreal progress)
{
    m_zenProgress = progress;
    if (m_focusMode && progress >= 1.0) {
        // Fully collapsed: take the columns out of the focus chain too.
        m_sidebarClip->setVisible(false);
        m_listClip->setVisible(false);
    }
    layoutColumns();
}

void Main3ColumnScreen::_showCommandPalette()
{
    auto *shown = findChild<QuillBayCommandPalette *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown || !shown->isVisible()) {
        auto *palette =
            new QuillBayCommandPalette(m_stores.notes(), m_stores.theme(), m_stores.locale(), this);
        connect(palette, &QuillBayCommandPalette::noteOpened, this, &Main3ColumnScreen::_focusEditor);
        palette->open();
    }
    Q_EMIT commandPaletteRequested();
}

void Main3ColumnScreen::_showSettingsDialog()
{
    auto *shown = findChild<SettingsDialog *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown || !shown->isVisible())
        (new SettingsDialog(m_stores, m_messageBar, this))->open();
    Q_EMIT settingsDialogRequested();
}

void Main3ColumnScreen::_showCreateFolderDialog()
{
    m_sidebar->showCreateFolderDialog();
    Q_EMIT createFolderDialogRequested();
}

void Main3ColumnScreen::_showHelpGuide()
{
    if (m_helpGuide)
        return;
    auto *dialog = new HelpGuideDialog(m_stores.theme(), m_stores.locale(), window());
    m_helpGuide = dialog;
    DialogBackdrop::open(dialog, HelpGuideDialog::cornerRadius);
    Q_EMIT helpGuideOpened(dialog);
}

void Main3ColumnScreen::layoutColumns()
{
    const int top = m_titleBar->height();
    const int rowHeight = std::max(0, height() - top);
    m_titleBar->setGeometry(0, 0, width(), top);

    const qreal shown = 1.0 - m_zenProgress;
    // Each divider lies over the boundary with its line on the column's last pixel, so a
    // boundary shows one line (the divider's) and the strip still gives 5 px to grab.
    auto placeDivider = [&](ResizeDivider *divider, int boundary) {
        divider->setGeometry(boundary - 1 - ResizeDivider::thickness / 2, top, ResizeDivider::thickness,
                             rowHeight);
    };
    const ColumnWidths widths = _fittedWidths();
    int x = 0;
    const int sidebarShown = qRound(widths.sidebar * shown);
    m_sidebarClip->setGeometry(x, top, sidebarShown, rowHeight);
    m_sidebar->setGeometry(0, 0, widths.sidebar, rowHeight);
    x += sidebarShown;
    if (!m_focusMode)
        placeDivider(m_sidebarDivider, x);
    const int listShown = qRound(widths.list * shown);
    m_listClip->setGeometry(x, top, listShown, rowHeight);
    m_noteList->setGeometry(0, 0, widths.list, rowHeight);
    x += listShown;
    if (!m_focusMode)
        placeDivider(m_listDivider, x);
    m_editor->setGeometry(x, top, std::max(0, width() - x), rowHeight);
}

void Main3ColumnScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

void Main3ColumnScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
}

} // namespace qb
