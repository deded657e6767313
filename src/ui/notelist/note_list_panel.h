#pragma once

#include "ui/notelist/note_card_delegate.h"
#include "ui/theme/tessel_theme.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qb {

class AppStores;
class MessageBar;
class NoteListModel;
class NoteListView;
class TesselIconButton;
class TesselKbdBadge;
class TesselSearchInput;
enum class NoteSortOrder;

// The middle column: the search field, the search chip, the view's title with the sort menu
// and the new-note (or empty-trash) button, the note cards of the current view, and a footer
// with the count and the order. Rebuilt from the stores whenever they notify; it keeps only
// the text of its search field.
class NoteListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit NoteListPanel(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteListPanel)

    void applyTheme(const ThemeData &theme);
    // Moves the keyboard focus to the search field.
    void focusSearch();
    // Where the transient messages of the list's actions go (none: they are not shown).
    void setMessageBar(MessageBar *bar);

    NoteListView *listView() const { return m_view; }
    NoteCardDelegate *cardDelegate() const { return m_delegate; }
    // The sort menu while it is open; null otherwise.
    QMenu *sortMenu() const { return m_sortMenu; }

    // The footer's label of a sort order (fixed English texts).
    static QString footerLabel(NoteSortOrder order);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _rebuild();
    void _retranslate();
    void _elideTitle();
    // Where the new-note button's keyboard focus ring lies, in header coordinates.
    QRect _newNoteRingRect() const;
    void _applyCardStyle();
    void _showSortMenu();
    void _runAction(CardAction action, const QString &id);
    void _confirmEmptyTrash();
    void _showMessage(const QString &text, int durationMs);

    AppStores &m_stores;
    ThemeData m_theme;
    QWidget *m_header = nullptr;
    TesselSearchInput *m_search = nullptr;
    QWidget *m_chip = nullptr;
    QLabel *m_chipText = nullptr;
    TesselIconButton *m_chipClose = nullptr;
    QLabel *m_title = nullptr;
    TesselIconButton *m_sortButton = nullptr;
    QPushButton *m_newNoteButton = nullptr;
    QPushButton *m_emptyTrashButton = nullptr;
    NoteListModel *m_model = nullptr;
    NoteCardDelegate *m_delegate = nullptr;
    NoteListView *m_view = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyTrashIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerText = nullptr;
    TesselKbdBadge *m_newNoteBadge = nullptr;
    QPointer<QMenu> m_sortMenu;
    QPointer<MessageBar> m_messageBar;
    QString m_selectedId; // the selection the list last scrolled to
    bool m_selectedPinned = false;
    QString m_fullTitle;
};

} // namespace qb
