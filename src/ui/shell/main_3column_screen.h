#pragma once

#include "ui/shell/app_intents.h"
#include "ui/theme/tessel_theme.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace qb {

class AppStores;
class CustomTitleBar;
class FolderSidebar;
class HelpGuideDialog;
class MessageBar;
class NoteEditorPanel;
class NoteListPanel;
class ResizeDivider;

// The one screen: the title bar over the sidebar, the note list and the editor, with two
// dividers that resize the first two columns, zen mode, and the keyboard map, which works
// wherever the focus is inside the screen's window.
class Main3ColumnScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int initialSidebarWidth = 220;
    static constexpr int minSidebarWidth = 160;
    static constexpr int maxSidebarWidth = 380;
    static constexpr int initialListWidth = 300;
    static constexpr int minListWidth = 200;
    static constexpr int maxListWidth = 520;
    static constexpr int zenAnimationMs = 220;
    // The editor keeps this much of the window beside the side columns: its header and
    // status line fit without overlapping. The side columns give way first (the list, then
    // the sidebar) but never go below their own minimums.
    static constexpr int minEditorWidth = 480;

    explicit Main3ColumnScreen(AppStores &stores, QWidget *parent = nullptr);
    ~Main3ColumnScreen() override;
    Q_DISABLE_COPY_MOVE(Main3ColumnScreen)

    // The widths the side columns have at the window's current width.
    int sidebarWidth() const { return _fittedWidths().sidebar; }
    int listWidth() const { return _fittedWidths().list; }
    bool isFocusMode() const { return m_focusMode; }

    CustomTitleBar *titleBar() const { return m_titleBar; }
    FolderSidebar *sidebar() const { return m_sidebar; }
    NoteListPanel *noteList() const { return m_noteList; }
    NoteEditorPanel *editor() const { return m_editor; }
    // The transient message bar floating above the bottom edge of the window.
    MessageBar *messageBar() const { return m_messageBar; }

    // Runs the command of a keyboard-map entry.
    void trigger(AppIntent intent);
    void applyTheme(const ThemeData &theme);

Q_SIGNALS:
    // Ctrl+K, Ctrl+comma (or the settings button) and Ctrl+Shift+N: the command palette, the
    // settings dialog and the folder dialog will open from these.
    void commandPaletteRequested();
    void settingsDialogRequested();
    void createFolderDialogRequested();
    // A help guide was opened (modal, deletes itself when closed).
    void helpGuideOpened(qb::HelpGuideDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _toggleFocusMode();
    void _showSettingsDialog();
    void _showHelpGuide();
    void _showCreateFolderDialog();
    void _showCommandPalette();
    // Puts the keyboard focus into the selected note's editor.
    void _focusEditor();
    // Whether dialogWindow was opened over this screen's window (directly or from a dialog).
    bool _opensOverWindow(const QWidget *dialogWindow) const;
    ResizeDivider *_buildResizeDivider(void (Main3ColumnScreen::*onDrag)(int));

    struct ColumnWidths
    {
        int sidebar;
        int list;
    };
    // The chosen widths, narrowed where the window leaves the editor less than its minimum.
    ColumnWidths _fittedWidths() const;

    void dragSidebarDivider(int distance);
    void dragListDivider(int distance);
    void layoutColumns();
    void setZenProgress(qreal progress);

    AppStores &m_stores;
    ThemeData m_theme;
    int m_sidebarWidth = initialSidebarWidth;
    int m_listWidth = initialListWidth;
    bool m_focusMode = false;
    qreal m_zenProgress = 0; // 0: three columns, 1: side columns fully collapsed
    QVariantAnimation m_zenAnimation;

    CustomTitleBar *m_titleBar = nullptr;
    QWidget *m_sidebarClip = nullptr;
    QWidget *m_listClip = nullptr;
    FolderSidebar *m_sidebar = nullptr;
    NoteListPanel *m_noteList = nullptr;
    NoteEditorPanel *m_editor = nullptr;
    ResizeDivider *m_sidebarDivider = nullptr;
    ResizeDivider *m_listDivider = nullptr;
    MessageBar *m_messageBar = nullptr;
    QPointer<HelpGuideDialog> m_helpGuide;
};

} // namespace qb
