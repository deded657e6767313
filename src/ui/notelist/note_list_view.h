#pragma once

#include "ui/notelist/note_card_delegate.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>
#include <optional>

class QDrag;

namespace qb {

class NoteListModel;

// The list of note cards. Clicks, tags, buttons and the reorder handle are hit-tested
// through the delegate; a press on a card's body followed by a move drags the note (its id
// as noteMimeType); a press on the handle followed by a move reorders the list and reports
// the old index and the gap it was dropped in, counted in the list as it was. Up/Down,
// Home/End and PageUp/PageDown select, Enter/Space select the current card, Delete asks
// for the selected card's deletion.
class NoteListView : public QListView
{
    Q_OBJECT

public:
    // Runs a prepared drag; the default executes it. Tests replace it.
    using DragRunner = std::function<void(QDrag &)>;

    NoteListView(NoteListModel &model, NoteCardDelegate &delegate, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteListView)

    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // The card of row as it is laid out now, in viewport coordinates.
    CardLayout cardLayout(int row) const;
    // While the handle is being dragged: the gap the card would be dropped in; else -1.
    int reorderGap() const { return m_reorder ? m_reorderGap : -1; }
    // Lays the cards out again; hover then follows what lies under the pointer.
    void doItemsLayout() override;

Q_SIGNALS:
    void noteActivated(const QString &id);
    void actionTriggered(qb::CardAction action, const QString &id);
    void tagClicked(const QString &tag);
    void reorderRequested(int oldIndex, int newIndex);

protected:
    // Repaints the changed cards only. Every card has the same size, so a change of a note's
    // data never moves another card: the list is not laid out again.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    struct Press
    {
        QPersistentModelIndex index;
        QString id;
        CardHit hit;
        QPoint pos;
    };

    void updateHover(const QPoint &pos);
    // Hover as the pointer says now: cards that move under a still pointer get no event.
    void syncHoverWithCursor();
    void clearHover();
    void startNoteDrag(const Press &press);
    int gapAt(const QPoint &pos) const;
    void selectRow(int row);

    NoteListModel &m_model;
    NoteCardDelegate &m_delegate;
    DragRunner m_dragRunner;
    std::optional<Press> m_press;
    QPersistentModelIndex m_hoverIndex;
    bool m_reorder = false;
    bool m_keyboardFocus = false; // the focus came from the keyboard, not a click
    int m_reorderGap = -1;
    QTimer m_fadeTimer;
};

} // namespace qb
