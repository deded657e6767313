/*
 * Adds mouse, keyboard and hover handling to the QListView of note cards. A left press is
 * hit-tested through the delegate and kept in m_press. A move turns that press into a note drag
 * (body) or a reorder (handle), and a release turns it into an activation, a card action, a tag
 * click or a reorder request. updateHover passes the hovered id and pointer to the delegate and
 * starts a timer that repaints while the delegate fades; scrolling and layout resync the hover
 * from the real cursor. The model and delegate are held by reference and must outlive the view.
 */
#include "ui/notelist/note_list_view.h"

#include "ui/notelist/note_list_model.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace qb {

namespace {

// A reorder move within this many pixels of the viewport's top or bottom scrolls the list by
// edgeScrollStep pixels on each move event.
constexpr int edgeScrollMargin = 24;
constexpr int edgeScrollStep = 12;

} // namespace

NoteListView::NoteListView(NoteListModel &model, NoteCardDelegate &delegate, QWidget *parent)
    : QListView(parent), m_model(model), m_delegate(delegate)
{
    setModel(&model);
    setItemDelegate(&delegate);
    // One size hint for every row lets dataChanged skip the relayout: a changed note can never
    // move another card.
    setUniformItemSizes(true);
    // The view tracks only a current index; which note is chosen is reported through
    // noteActivated.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false); // drags start here, not in the toolkit's drag detection
    setAcceptDrops(false);
    // Mouse tracking delivers moves with no button held, which is what lets updateHover follow the
    // pointer.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Repaints while the hover looks fade; stops when none is left.
    m_fadeTimer.setInterval(16);
    connect(&m_fadeTimer, &QTimer::timeout, this, [this] {
        viewport()->update();
        // The timer stops itself once no fade is in progress, so it only runs while something
        // animates; updateHover and clearHover restart it.
        if (!m_delegate.isFading())
            m_fadeTimer.stop();
    });
    // The default runner blocks in QDrag::exec until the drop ends, offering move, copy or link
    // with move preferred; startNoteDrag relies on that to clear the dragged look afterwards.
    m_dragRunner = [](QDrag &drag) {
        drag.exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
    };
}

// A row outside the model, such as row 5 of a three-row list, gives a default layout.
CardLayout NoteListView::cardLayout(int row) const
{
    const QModelIndex index = m_model.index(row);
    if (!index.isValid())
        return {};
    return m_delegate.layoutFor(visualRect(index), index);
}

void NoteListView::updateHover(const QPoint &pos)
{
    // A position outside the viewport counts as over no card, even if indexAt would map it to a
    // row.
    const QModelIndex index = viewport()->rect().contains(pos) ? indexAt(pos) : QModelIndex();
    const QString id = index.isValid() ? index.data(NoteListModel::IdRole).toString() : QString();
    const QPersistentModelIndex previous = m_hoverIndex;
    m_hoverIndex = index;
    // Only a change of hovered id fades: the old card fades out and the new one fades in, and
    // either id may be empty when the pointer is over empty space.
    if (id != m_delegate.hoveredId()) {
        m_delegate.startHoverFade(m_delegate.hoveredId(), false);
        m_delegate.startHoverFade(id, true);
        if (!m_fadeTimer.isActive())
            m_fadeTimer.start();
    }
    m_delegate.setHover(id, pos);
    // Both the card left and the card entered are repainted, so neither keeps a stale hover look.
    if (previous.isValid() && previous != index)
        viewport()->update(visualRect(previous));
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (index.isValid()) {
        viewport()->update(visualRect(index));
        const CardHit hit = m_delegate.hitTest(visualRect(index), index, pos);
        if (hit.kind == CardHit::handle)
            cursor = Qt::OpenHandCursor;
        else if (hit.kind == CardHit::tagBadge || hit.kind == CardHit::button)
            cursor = Qt::PointingHandCursor;
    }
    viewport()->setCursor(cursor);
}

void NoteListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    // QListView would schedule a layout of every row, and the repaint of the whole viewport
    // after it, for each change.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void NoteListView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A click drops the keyboard-focus look that focusInEvent set, repainting at once.
    if (std::exchange(m_keyboardFocus, false))
        viewport()->update();
    // Any earlier press is forgotten first, so a right click also cancels a pending one.
    m_press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    updateHover(pos);
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const CardHit hit = m_delegate.hitTest(visualRect(index), index, pos);
    // A press on no active part of a card records nothing, so the following release emits nothing.
    if (hit.kind == CardHit::none)
        return;
    m_press = Press{index, index.data(NoteListModel::IdRole).toString(), hit, pos};
    if (hit.kind == CardHit::handle)
        viewport()->setCursor(Qt::ClosedHandCursor);
}

void NoteListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With no pending press, or once the left button is up, a move only updates the hover.
    if (!m_press || !(event->buttons() & Qt::LeftButton)) {
        updateHover(pos);
        return;
    }
    // Distance is the Manhattan length: with a start distance of 10, a move of (6, 5) counts as
    // moved.
    const bool moved = (pos - m_press->pos).manhattanLength() >= QApplication::startDragDistance();
    // Notes in the trash view are never dragged out. The press is cleared before the drag, so the
    // release that follows finds none and emits nothing.
    if (m_press->hit.kind == CardHit::body && moved && !m_model.isTrashView()) {
        const Press press = *m_press;
        m_press.reset();
        startNoteDrag(press);
        return;
    }
    // Once a reorder has started, every later move continues it, even back within the start
    // distance.
    if (m_press->hit.kind == CardHit::handle && (m_reorder || moved) && m_press->index.isValid()) {
        m_reorder = true;
        // Near an edge the list scrolls, so a card can travel further than one screen.
        if (pos.y() < edgeScrollMargin)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - edgeScrollStep);
        else if (pos.y() > viewport()->height() - edgeScrollMargin)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + edgeScrollStep);
        m_reorderGap = gapAt(pos);
        viewport()->update();
    }
}

void NoteListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is taken and cleared at once, so every release ends it, whichever path returns.
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    const QPoint pos = event->position().toPoint();
    if (m_reorder) {
        m_reorder = false;
        const int gap = gapAt(pos);
        m_reorderGap = -1;
        viewport()->update();
        updateHover(pos);
        if (press && press->index.isValid()) {
            const int old = press->index.row();
            // Gaps old and old + 1 lie directly above and below the dragged card, so a drop there
            // is no move. Moving row 2 to gap 5 emits (2, 5), with 5 counted in the list before
            // removal.
            if (gap != old && gap != old + 1)
                Q_EMIT reorderRequested(old, gap);
        }
        return;
    }
    updateHover(pos);
    if (!press || event->button() != Qt::LeftButton || !press->index.isValid())
        return;
    const QModelIndex index = indexAt(pos);
    // The release must land on the same card and the same kind of part as the press, so sliding
    // off a button cancels it.
    if (index != QModelIndex(press->index))
        return;
    const CardHit hit = m_delegate.hitTest(visualRect(index), index, pos);
    if (hit.kind != press->hit.kind)
        return;
    switch (hit.kind) {
    case CardHit::button:
        if (hit.action == press->hit.action)
            Q_EMIT actionTriggered(hit.action, press->id);
        break;
    case CardHit::tagBadge:
        if (hit.tag == press->hit.tag)
            Q_EMIT tagClicked(hit.tag);
        break;
    case CardHit::body:
    // A handle click that never moved far enough to reorder activates the note like a body click.
    case CardHit::handle:
        Q_EMIT noteActivated(press->id);
        break;
    case CardHit::none:
        break;
    }
}

void NoteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click counts as another press, so a quick double click on a button acts twice.
    mousePressEvent(event);
}

void NoteListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    // During a reorder the hover stays on the dragged card even after the pointer leaves.
    if (!m_reorder)
        clearHover();
}

void NoteListView::clearHover()
{
    // The fade-out starts even when nothing was hovered; the delegate then gets an empty id.
    const QPersistentModelIndex previous = std::exchange(m_hoverIndex, QPersistentModelIndex());
    m_delegate.startHoverFade(m_delegate.hoveredId(), false);
    if (!m_fadeTimer.isActive())
        m_fadeTimer.start();
    m_delegate.setHover({}, {});
    if (previous.isValid())
        viewport()->update(visualRect(previous));
}

void NoteListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // After a scroll, a different card may lie under the still pointer.
    if (m_hoverIndex.isValid())
        syncHoverWithCursor();
}

void NoteListView::doItemsLayout()
{
    QListView::doItemsLayout();
    // Rows were added, removed, moved or resized: another card may lie under the pointer.
    syncHoverWithCursor();
}

void NoteListView::syncHoverWithCursor()
{
    // Without a hovered card and with the pointer elsewhere there is nothing to follow, and
    // the pointer's position is not asked for (a round trip to the window system).
    if (m_reorder || (m_delegate.hoveredId().isEmpty() && !viewport()->underMouse()))
        return;
    const QPoint global = QCursor::pos();
    // Another widget (a dialog's scrim, a menu) may cover the list where the pointer is.
    if (QApplication::widgetAt(global) == viewport())
        updateHover(viewport()->mapFromGlobal(global));
    else if (!m_delegate.hoveredId().isEmpty())
        clearHover();
}

void NoteListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Only Tab, Backtab or a shortcut turns the focus look on; a click turns it off in
    // mousePressEvent.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
}

void NoteListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QListView::initViewItemOption(option);
    // The current card shows the focus only when the keyboard brought it to the list.
    option->state.setFlag(QStyle::State_KeyboardFocusChange, m_keyboardFocus);
}

void NoteListView::selectRow(int row)
{
    if (m_model.rowCount() == 0)
        return;
    // Clamping lets callers pass any row: Down on the last row stays there, and PageUp from row 2
    // with five rows per page goes to row 0.
    row = std::clamp(row, 0, m_model.rowCount() - 1);
    const QModelIndex index = m_model.index(row);
    setCurrentIndex(index);
    scrollTo(index);
    // Moving the current row by keyboard also activates that note.
    Q_EMIT noteActivated(index.data(NoteListModel::IdRole).toString());
}

void NoteListView::keyPressEvent(QKeyEvent *event)
{
    // Keys with Ctrl, Alt or Meta go to QListView unchanged, so the list's navigation never
    // consumes a shortcut.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QListView::keyPressEvent(event);
        return;
    }
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // A 600-pixel viewport with 80-pixel rows gives 7 rows per page; both divisor and result are
    // kept at least 1 for an empty list.
    const int pageRows = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
    switch (event->key()) {
    case Qt::Key_Down:
        selectRow(current + 1);
        break;
    case Qt::Key_Up:
        // With no current row, both Up and Down (current + 1 = 0) land on the first row.
        selectRow(current < 0 ? 0 : current - 1);
        break;
    case Qt::Key_PageDown:
        selectRow(current + pageRows);
        break;
    case Qt::Key_PageUp:
        selectRow(current - pageRows);
        break;
    case Qt::Key_Home:
        selectRow(0);
        break;
    case Qt::Key_End:
        selectRow(m_model.rowCount() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current >= 0)
            Q_EMIT noteActivated(currentIndex().data(NoteListModel::IdRole).toString());
        break;
    case Qt::Key_Delete:
        if (current >= 0)
            Q_EMIT actionTriggered(CardAction::remove, currentIndex().data(NoteListModel::IdRole).toString());
        break;
    default:
        QListView::keyPressEvent(event);
        return;
    }
    // Only keys handled by the switch are accepted; the default case returned early.
    event->accept();
}

int NoteListView::gapAt(const QPoint &pos) const
{
    const int count = m_model.rowCount();
    if (count == 0)
        return 0;
    // Sampling at mid-width finds the row even when the pointer is over the handle strip or a
    // margin.
    const QModelIndex index = indexAt(QPoint(viewport()->width() / 2, pos.y()));
    if (!index.isValid()) {
        const QRect first = visualRect(m_model.index(0));
        // Off every card, the gap is 0 above the first card and count otherwise: with 4 rows and
        // the pointer below the last, the gap is 4.
        return pos.y() < first.top() ? 0 : count;
    }
    const QRect rect = visualRect(index);
    // For a row 3 spanning y 240 to 319 (centre 279), y 250 gives gap 3 and y 300 gives gap 4.
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void NoteListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!m_reorder || m_reorderGap < 0)
        return;
    // The drop place: a line in the accent colour in the gap between two cards.
    const int count = m_model.rowCount();
    int y = 0;
    // The line sits 2 pixels above the card after the gap, or at the last card's bottom for gap ==
    // count. It starts at handleWidth, leaving the handle column clear.
    if (m_reorderGap < count)
        y = visualRect(m_model.index(m_reorderGap)).top() - 2;
    else if (count > 0)
        y = visualRect(m_model.index(count - 1)).bottom() - 1;
    QPainter painter(viewport());
    painter.fillRect(
        QRect(NoteCardDelegate::handleWidth, y, viewport()->width() - NoteCardDelegate::handleWidth, 2),
        m_delegate.theme().primary);
}

void NoteListView::startNoteDrag(const Press &press)
{
    if (!press.index.isValid())
        return;
    const QModelIndex index = press.index;
    // The model decides what the drag carries; no mime data means no drag.
    QMimeData *mime = m_model.mimeData({index});
    if (!mime)
        return;
    const CardLayout layout = m_delegate.layoutFor(visualRect(index), index);
    QDrag drag(this);
    drag.setMimeData(mime);
    drag.setPixmap(m_delegate.dragImage(m_model.note(index.row()), devicePixelRatioF()));
    // The image keeps the offset at which the card was grabbed, as far as it reaches.
    const QPoint grab = press.pos - layout.card.topLeft();
    drag.setHotSpot(QPoint(std::clamp(grab.x(), 0, NoteCardDelegate::dragImageWidth - 1),
                           std::clamp(grab.y(), 0, NoteCardDelegate::dragImageHeight - 1)) +
                    QPoint(NoteCardDelegate::dragImageMargin, NoteCardDelegate::dragImageMargin));
    // The dragged card is drawn differently only while the runner is inside the drag.
    m_delegate.setDraggedId(press.id);
    viewport()->update();
    m_dragRunner(drag);
    m_delegate.setDraggedId({});
    viewport()->update();
    // The arrow is restored here because no move event arrives to reset the cursor when the drag
    // ends.
    viewport()->setCursor(Qt::ArrowCursor);
}

} // namespace qb
