/*
 * Draws and drives one folder's row in the sidebar, keeping the data the sidebar hands it through
 * setData and repainting only when a shown field differs. Hover, focus and drag-over state come
 * from SidebarRow. stateChanged turns that state into the frame colour, creates the three action
 * buttons the first time they are needed, and places them at the right edge; paintEvent reserves
 * the same space so the name never runs under them. A mouse press either becomes a click, reported
 * through onTap on release, or, on the drag handle, a reorder drag carrying the tile's index.
 * Dropped notes are moved into the folder through the note store.
 */
#include "ui/sidebar/folder_tile.h"

#include "core/state/note_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace qb {

namespace {

constexpr QRgb amber = 0xFFFFC107;
constexpr QRgb redAccent = 0xFFFF5252;
constexpr int buttonIconSize = 14;
constexpr int handleLeft = 6;
constexpr int handleWidth = 16;

// Builds the accessible name: a locked folder "Work" with 3 notes reads "Work, 3 notes, locked".
QString accessibleText(const Folder &folder, int count, bool locked)
{
    QString text = QStringLiteral("%1, %2 notes").arg(folder.name()).arg(count);
    if (locked)
        text += QStringLiteral(", locked");
    return text;
}

} // namespace

// Marks a drag as a folder reorder; the payload is m_index as decimal text, so a tile at index 4
// carries "4".
const QString FolderTile::reorderMimeType = QStringLiteral("application/x-quillbay-folder-index");

FolderTile::FolderTile(NoteProvider &notes, ThemeProvider &themeStore, QWidget *parent)
    : SidebarRow(notes, parent), m_themeStore(themeStore)
{
    setObjectName(QStringLiteral("folderTile"));
    // Mouse tracking lets mouseMoveEvent run with no button held, so the cursor can switch between
    // open hand over the handle and pointing hand elsewhere.
    setMouseTracking(true);
    // Whatever SidebarRow emits as activated reaches onTap, the same callback a mouse click
    // reaches in mouseReleaseEvent.
    connect(this, &SidebarRow::activated, this, [this] {
        if (onTap)
            onTap();
    });
}

void FolderTile::setData(int index, const Folder &folder, int noteCount, bool isSelected, bool isLocked)
{
    // Only the folder fields the tile uses are compared (name, icon name, colour, protection, id),
    // together with index, count, selection and lock state.
    const bool same = index == m_index && noteCount == m_noteCount && isSelected == m_selected &&
                      isLocked == m_locked && folder.name() == m_folder.name() &&
                      folder.iconName() == m_folder.iconName() &&
                      folder.colorValue() == m_folder.colorValue() &&
                      folder.isProtected() == m_folder.isProtected() && folder.id() == m_folder.id();
    if (same)
        return;
    m_index = index;
    m_folder = folder;
    m_noteCount = noteCount;
    m_selected = isSelected;
    m_locked = isLocked;
    setAccessibleName(accessibleText(folder, noteCount, isLocked));
    // The lock button, if it exists, must show the new lock state before stateChanged lays the
    // buttons out.
    updateLockButton();
    // Refreshes the frame, since the folder colour may have changed, and the buttons, since the
    // lock button depends on protection.
    stateChanged();
    update();
}

bool FolderTile::showsButtons() const
{
    // While a note is dragged over the tile, the count badge shows instead of the buttons.
    if (isDragOver())
        return false;
    if (isHovered())
        return true;
    // Focus on the tile or on one of its own buttons keeps the buttons visible without hover, so
    // tabbing onto the delete button does not hide it.
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

QRect FolderTile::handleRect() const
{
    return {handleLeft, 0, handleWidth, height()};
}

void FolderTile::refreshButtons()
{
    stateChanged();
    update();
}

void FolderTile::ensureButtons()
{
    // m_renameButton stands for all three buttons, since they are only created together here.
    if (m_renameButton)
        return;
    // Created on first hover or focus: a long folder list costs one widget per folder.
    m_lockButton = new TesselIconButton(m_themeStore, QString(), buttonIconSize, this);
    m_lockButton->setObjectName(QStringLiteral("folderLockButton"));
    m_lockButton->setColor(QColor::fromRgba(amber));
    updateLockButton();
    m_renameButton =
        new TesselIconButton(m_themeStore, QStringLiteral("edit_outlined"), buttonIconSize, this);
    m_renameButton->setObjectName(QStringLiteral("folderRenameButton"));
    m_renameButton->setToolTipText(QStringLiteral("Rename"));
    m_deleteButton =
        new TesselIconButton(m_themeStore, QStringLiteral("delete_outline_rounded"), buttonIconSize, this);
    m_deleteButton->setObjectName(QStringLiteral("folderDeleteButton"));
    m_deleteButton->setColor(QColor::fromRgba(redAccent));
    m_deleteButton->setToolTipText(QStringLiteral("Delete"));
    // Tab goes from the tile through its buttons to the next tile.
    QWidget::setTabOrder(this, m_lockButton);
    QWidget::setTabOrder(m_lockButton, m_renameButton);
    QWidget::setTabOrder(m_renameButton, m_deleteButton);
    // Each button only forwards to its callback; the sidebar decides what lock, rename and delete
    // do.
    connect(m_lockButton, &TesselIconButton::clicked, this, [this] {
        if (onLockButton)
            onLockButton();
    });
    connect(m_renameButton, &TesselIconButton::clicked, this, [this] {
        if (onEdit)
            onEdit();
    });
    connect(m_deleteButton, &TesselIconButton::clicked, this, [this] {
        if (onDelete)
            onDelete();
    });
}

void FolderTile::updateLockButton()
{
    // Before the buttons exist there is nothing to update; ensureButtons calls this right after
    // creating the lock button.
    if (!m_lockButton)
        return;
    m_lockButton->setGlyph(m_locked ? QStringLiteral("lock_rounded")
                                    : QStringLiteral("lock_outline_rounded"));
    m_lockButton->setToolTipText(m_locked ? QStringLiteral("Unlock Folder (ロック解除)")
                                          : QStringLiteral("Lock Folder (再ロック)"));
}

void FolderTile::layoutButtons()
{
    if (!m_renameButton)
        return;
    const bool shown = showsButtons();
    // The lock button shows only for protected folders; an unprotected folder shows just rename
    // and delete.
    m_lockButton->setVisible(shown && m_folder.isProtected());
    m_renameButton->setVisible(shown);
    m_deleteButton->setVisible(shown);
    // Visible buttons are packed right to left from 4 pixels inside the edge with 2-pixel gaps: on
    // a 240-wide tile with 24-wide buttons, delete lands at x 212, rename at 186 and lock at 160.
    int right = width() - 4;
    for (TesselIconButton *button : {m_deleteButton, m_renameButton, m_lockButton}) {
        // isVisibleTo checks visibility relative to the tile, so the packing is right even while
        // the tile itself is hidden.
        if (!button->isVisibleTo(this))
            continue;
        const QSize size = button->size();
        right -= size.width();
        button->move(right, (height() - size.height()) / 2);
        right -= 2;
    }
}

bool FolderTile::acceptsNote(const Note &note) const
{
    // A note already in this folder is refused, so dropping it back on its own folder does
    // nothing.
    return note.folderId() != m_folder.id();
}

void FolderTile::dropNote(const Note &note)
{
    // The store is asked to move the note before the signal goes out, so listeners see the move
    // already requested.
    notes().updateNoteFolder(note.id(), m_folder.id());
    Q_EMIT noteDropped(note);
}

void FolderTile::stateChanged()
{
    setRowFrame(m_selected, QColor::fromRgba(m_folder.colorValue()), 0.25);
    // The buttons are created the first time hover or focus asks for them; layoutButtons then
    // shows or hides them.
    if (showsButtons())
        ensureButtons();
    layoutButtons();
}

void FolderTile::resizeEvent(QResizeEvent *event)
{
    SidebarRow::resizeEvent(event);
    // The buttons are anchored to the right edge, so a width change has to move them.
    layoutButtons();
}

void FolderTile::paintEvent(QPaintEvent *)
{
    const ThemeData &t = theme();
    const bool dark = t.dark;
    const QColor folderColor = QColor::fromRgba(m_folder.colorValue());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter);
    if (m_selected)
        paintMarker(painter, folderColor);

    // A hovered row draws the handle and leaves 16 plus 4 pixels for it, and a selected row keeps
    // the same gap, so its icon stays at x 26 as hover comes and goes; other rows start the icon
    // at x 10.
    int x = handleLeft;
    if (isHovered()) {
        icons::paint(painter, QRectF(handleRect()), u"drag_indicator_rounded",
                     QColor::fromRgba(dark ? 0xFF8E96A4 : 0xFF5A6270), handleWidth);
        x += handleWidth + 4;
    } else if (m_selected) {
        x += handleWidth + 4;
    } else {
        x += 4;
    }
    icons::paint(painter, QRectF(x, 0, 18, height()), m_folder.iconData(), folderColor, 18);
    x += 18 + 8;
    // A protected folder shows a padlock: closed and amber while locked, open and faded once
    // unlocked.
    if (m_folder.isProtected()) {
        const QColor padlock = m_locked ? QColor::fromRgba(amber)
                                        : (dark ? withAlpha(Qt::white, 0.54) : withAlpha(Qt::black, 0.45));
        icons::paint(painter, QRectF(x, 0, 13, height()), m_locked ? u"lock_rounded" : u"lock_open_rounded",
                     padlock, 13);
        x += 13 + 5;
    }

    int right = width() - 8;
    // While the buttons show, the text stops left of the visible ones, matching layoutButtons'
    // packing; otherwise the count badge is painted and its left edge bounds the text.
    if (showsButtons() && m_renameButton) {
        right = width() - 4;
        for (const TesselIconButton *button : {m_deleteButton, m_renameButton, m_lockButton}) {
            if (button->isVisibleTo(this))
                right -= button->width() + 2;
        }
    } else {
        right = paintBadge(painter, right, m_noteCount, folderColor, m_selected);
    }

    QFont font = t.bodyMedium.font();
    font.setWeight(m_selected || isDragOver() ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(labelColor(m_selected));
    // The width is clamped at 0 so a very narrow tile gets an empty text rect rather than a
    // negative one; the name is elided to fit.
    const QRect textRect(x, 0, std::max(0, right - 6 - x), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_folder.name(), Qt::ElideRight, textRect.width()));
    paintFocus(painter);
}

void FolderTile::keyPressEvent(QKeyEvent *event)
{
    // F2 and Delete act only with no modifier held; every other key goes on to SidebarRow.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        if (onEdit)
            onEdit();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        if (onDelete)
            onDelete();
        return;
    }
    SidebarRow::keyPressEvent(event);
}

void FolderTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        SidebarRow::mousePressEvent(event);
        return;
    }
    // The press position serves both the drag-distance check and the drag image's hot spot.
    m_pressPos = event->position().toPoint();
    // Only the handle starts a reorder; a press elsewhere is the start of a click.
    m_handlePressed = isHovered() && handleRect().contains(m_pressPos);
    m_clickPressed = !m_handlePressed;
}

void FolderTile::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With no left button held, only the cursor changes: an open hand over the visible handle.
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(isHovered() && handleRect().contains(pos) ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        return;
    }
    // Once a handle press has moved the platform drag distance, the drag starts; clearing
    // m_handlePressed first stops later moves from starting a second one.
    if (m_handlePressed && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_handlePressed = false;
        startReorderDrag();
    }
}

void FolderTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the press to have started off the handle and the release to land inside the
    // tile, so dragging out of the row cancels it.
    const bool click =
        m_clickPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_clickPressed = false;
    m_handlePressed = false;
    if (click && onTap)
        onTap();
}

void FolderTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clearing m_clickPressed stops the release after a double click from also opening the folder.
    m_clickPressed = false;
    if (onEdit)
        onEdit();
}

void FolderTile::startReorderDrag()
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(reorderMimeType, QByteArray::number(m_index));
    drag->setMimeData(mime);
    // The drag image is a snapshot of the tile, held at the point where it was pressed.
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressPos);
    setCursor(Qt::ClosedHandCursor);
    // exec runs its own event loop until the drag ends; hover is then resynced because the cursor
    // may have left the tile meanwhile.
    drag->exec(Qt::MoveAction);
    syncHoverWithCursor();
}

} // namespace qb
