/*
 * Builds the left column: three fixed navigation rows, a folder header with an add button, and a
 * scrolling list with one tile per folder that can be reordered by dragging. _rebuild runs on
 * every note-store or locale change. It recounts notes only when the store's membership revision
 * moves, then either refreshes the existing tiles in place or, when the folder order differs,
 * reuses tiles by folder id, creates missing ones and retires the rest. Tile and row actions first
 * check the folder's lock, open at most one dialog at a time and write their results to the note
 * store.
 */
#include "ui/sidebar/folder_sidebar.h"

#include "core/state/folder_states.h"
#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/folder_edit_dialog.h"
#include "ui/dialogs/password_unlock_dialog.h"
#include "ui/shell/app_stores.h"
#include "ui/sidebar/folder_tile.h"
#include "ui/sidebar/sidebar_nav_item.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace qb {

namespace {

// The scrolling body of the folder list: it takes folder drags from the tiles' handles
// and reports the folder's old position and the gap it was dropped in (counted in the
// list as it was before the folder was taken out).
class FolderListBody : public QWidget
{
public:
    // Tiles are fetched through the callback at each event rather than stored, so the body always
    // sees the sidebar's current order.
    FolderListBody(std::function<QList<FolderTile *>()> tiles, std::function<void(int, int)> onReorder,
                   QWidget *parent)
        : QWidget(parent), m_tiles(std::move(tiles)), m_onReorder(std::move(onReorder))
    {
        setObjectName(QStringLiteral("folderList"));
        setAcceptDrops(true);
    }

    void setIndicatorColor(const QColor &color) { m_indicatorColor = color; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Drags without the tile reorder format are refused here, so no gap line appears for them.
        if (!event->mimeData()->hasFormat(FolderTile::reorderMimeType)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The gap is set on enter as well as on move, so the line appears as soon as the drag
        // arrives.
        setGap(gapAt(event->position().toPoint()));
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!event->mimeData()->hasFormat(FolderTile::reorderMimeType)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        setGap(gapAt(event->position().toPoint()));
    }

    // A value of -1 means no drag is over the list, and paintEvent then draws nothing.
    void dragLeaveEvent(QDragLeaveEvent *) override { setGap(-1); }

    void dropEvent(QDropEvent *event) override
    {
        // Cleared before the payload is checked, so a rejected drop leaves no line behind.
        setGap(-1);
        bool ok = false;
        // The payload is the folder's old index as text: with 5 tiles, "2" is accepted, while "7"
        // or a non-number is ignored.
        const int oldIndex = event->mimeData()->data(FolderTile::reorderMimeType).toInt(&ok);
        const int count = int(m_tiles().size());
        if (!ok || oldIndex < 0 || oldIndex >= count) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // Gaps count the list before removal, so dragging tile 0 below the middle of tile 2 gives
        // reorderFolders(0, 3).
        m_onReorder(oldIndex, gapAt(event->position().toPoint()));
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_gap < 0)
            return;
        const QList<FolderTile *> tiles = m_tiles();
        int y = 0;
        // Gap i draws just above tile i, and a gap equal to the count draws just below the last
        // tile. With no tiles the line stays at y 0.
        if (!tiles.isEmpty())
            y = m_gap < tiles.size() ? tiles.at(m_gap)->geometry().top() - 1
                                     : tiles.last()->geometry().bottom() + 1;
        QPainter painter(this);
        // A 2 px line centred on y, inset 4 px from each side.
        painter.fillRect(QRect(4, y - 1, width() - 8, 2), m_indicatorColor);
    }

private:
    // The gap before the first tile whose middle lies below y; the count after the last.
    int gapAt(const QPoint &pos) const
    {
        const QList<FolderTile *> tiles = m_tiles();
        for (int i = 0; i < tiles.size(); ++i) {
            // Example: with tile centres at 20, 60 and 100, a pointer at y 70 gives gap 2 and one
            // at y 120 gives gap 3.
            if (pos.y() < tiles.at(i)->geometry().center().y())
                return i;
        }
        return int(tiles.size());
    }

    void setGap(int gap)
    {
        // Drag moves arrive often, so an unchanged gap causes no repaint.
        if (gap == m_gap)
            return;
        m_gap = gap;
        update();
    }

    std::function<QList<FolderTile *>()> m_tiles;
    std::function<void(int, int)> m_onReorder;
    QColor m_indicatorColor;
    int m_gap = -1;
};

} // namespace

FolderSidebar::FolderSidebar(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("folderSidebar"));
    // The theme is taken from the store before any widget is built, because applyTheme at the end
    // of the constructor reads m_theme.
    m_theme = TesselTheme::forMode(stores.theme().isDark(), stores.theme().accentColor());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 10, 8, 0);
    column->setSpacing(2);

    // These three rows fill the column top to bottom in this order, and only the trash row is
    // marked destructive.
    m_navItems.append(_buildNavItem(QStringLiteral("article_outlined"), allView, false));
    m_navItems.append(_buildNavItem(QStringLiteral("star_outline_rounded"), favoritesView, false));
    m_navItems.append(_buildNavItem(QStringLiteral("delete_outline_rounded"), trashView, true));
    for (SidebarNavItem *item : std::as_const(m_navItems))
        column->addWidget(item);

    // applyTheme finds this line by its object name to colour it, so the name must not change.
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("sidebarDividerLine"));
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    column->addSpacing(10);
    column->addWidget(divider);
    column->addSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 0, 0);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("foldersHeader"));
    header->addWidget(m_header, 1);
    m_addButton = new TesselIconButton(stores.theme(), QStringLiteral("add_rounded"), 16, this);
    m_addButton->setObjectName(QStringLiteral("newFolderButton"));
    header->addWidget(m_addButton);
    column->addLayout(header);
    column->addSpacing(4);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("folderScroll"));
    // The tiles take the focus themselves; the list around them is no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAccessibleName(QStringLiteral("Folders"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A reorder goes straight to the store. Its changed notification then runs _rebuild, which
    // moves the tiles.
    m_listBody = new FolderListBody(
        [this] { return tiles(); },
        [this](int oldIndex, int newIndex) { m_stores.notes().reorderFolders(oldIndex, newIndex); },
        m_scroll);
    m_listLayout = new QVBoxLayout(m_listBody);
    m_listLayout->setContentsMargins(0, 0, 0, 8);
    m_listLayout->setSpacing(2);
    // The trailing stretch keeps the tiles packed at the top, and _rebuild inserts tiles at
    // indices in front of it.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listBody);
    column->addWidget(m_scroll, 1);

    connect(m_addButton, &TesselIconButton::clicked, this, &FolderSidebar::showCreateFolderDialog);
    connect(&m_stores.notes(), &NoteProvider::changed, this, &FolderSidebar::_rebuild);
    connect(&m_stores.locale(), &LocaleProvider::changed, this, &FolderSidebar::_rebuild);
    // For both the widget losing focus and the one gaining it, the walk goes up the parent chain
    // until it reaches this sidebar and refreshes the first FolderTile found, so a tile's buttons
    // follow focus moving among its children.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        for (QWidget *widget : {old, now}) {
            for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
                if (auto *tile = qobject_cast<FolderTile *>(w)) {
                    tile->refreshButtons();
                    break;
                }
            }
        }
    });

    // applyTheme ends in _rebuild, so the counts and the first tiles are filled in here.
    applyTheme(m_theme);
}

FolderSidebar::~FolderSidebar() = default;

QSize FolderSidebar::sizeHint() const
{
    // Only the width is fixed; the height comes from the layout.
    return {preferredWidth, QWidget::sizeHint().height()};
}

SidebarNavItem *FolderSidebar::_buildNavItem(const QString &glyph, const QString &viewId, bool destructive)
{
    NoteProvider &notes = m_stores.notes();
    auto *item = new SidebarNavItem(notes, glyph, viewId, destructive, this);
    // A row selects its view id in the store the same way a folder tile selects a folder id.
    connect(item, &SidebarRow::activated, this, [this, viewId] { m_stores.notes().selectFolder(viewId); });
    if (viewId == trashView) {
        // Trash takes any dropped note, while Favorites takes only notes that are not already
        // favourites.
        item->setAccepts([](const Note &) { return true; });
        item->setOnDrop([this](const Note &note) {
            m_stores.notes().softDeleteNote(note.id());
            _showMessage(QStringLiteral("%1 moved to Trash").arg(_quotedTitle(note)));
        });
    } else if (viewId == favoritesView) {
        item->setAccepts([](const Note &note) { return !note.isFavorite(); });
        item->setOnDrop([this](const Note &note) {
            m_stores.notes().toggleNoteFavorite(note.id());
            _showMessage(QStringLiteral("Added %1 to Favorites").arg(_quotedTitle(note)));
        });
    }
    return item;
}

FolderTile *FolderSidebar::_createTile()
{
    // Tiles live in the list body, and their theme is set at once so a new tile matches the
    // current colours.
    auto *tile = new FolderTile(m_stores.notes(), m_stores.theme(), m_listBody);
    tile->setTheme(m_theme);
    // The tile's folder id is read at click time: one tile serves its folder for life.
    tile->onTap = [this, tile] { _openFolder(tile->folder().id()); };
    tile->onEdit = [this, tile] { _editFolder(tile->folder().id()); };
    tile->onDelete = [this, tile] { _deleteFolder(tile->folder().id()); };
    tile->onLockButton = [this, tile] { _lockButton(tile->folder().id()); };
    // The folder name is read when the message is built, so a renamed folder shows its current
    // name.
    connect(tile, &FolderTile::noteDropped, this, [this, tile](const Note &note) {
        _showMessage(QStringLiteral("Moved %1 to \"%2\"").arg(_quotedTitle(note), tile->folder().name()));
    });
    return tile;
}

QList<FolderTile *> FolderSidebar::tiles() const
{
    // m_order gives the order and m_tiles the widget for each id, and the two are replaced
    // together in _rebuild.
    QList<FolderTile *> ordered;
    ordered.reserve(m_order.size());
    for (const QString &id : m_order)
        ordered.append(m_tiles.value(id));
    return ordered;
}

SidebarNavItem *FolderSidebar::navItem(const QString &viewId) const
{
    for (SidebarNavItem *item : m_navItems) {
        if (item->viewId() == viewId)
            return item;
    }
    return nullptr;
}

void FolderSidebar::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    QFont headerFont = theme.bodySmall.font();
    headerFont.setBold(true);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_header->setFont(headerFont);
    QPalette palette = m_header->palette();
    // The header colour is one fixed grey per mode rather than a theme colour.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.dark ? 0xFF6B7280 : 0xFF9CA3AF));
    m_header->setPalette(palette);
    findChild<QWidget *>(QStringLiteral("sidebarDividerLine"))
        ->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.border)));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#folderList { background: transparent; }"
                                           "QScrollBar:vertical { background: transparent; width: 8px; }"
                                           "QScrollBar::handle:vertical { background: %1; border-radius: 4px;"
                                           " min-height: 24px; }"
                                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                                .arg(cssColor(theme.border)));
    // The constructor always creates m_listBody as a FolderListBody, and the gap line takes the
    // primary colour.
    static_cast<FolderListBody *>(m_listBody)->setIndicatorColor(theme.primary);
    for (SidebarNavItem *item : std::as_const(m_navItems))
        item->setTheme(theme);
    for (FolderTile *tile : std::as_const(m_tiles))
        tile->setTheme(theme);
    // The rebuild passes the new primary colour to the rows and tiles as their accent.
    _rebuild();
    update();
}

void FolderSidebar::_rebuild()
{
    NoteProvider &store = m_stores.notes();
    LocaleProvider &locale = m_stores.locale();
    const quint32 accent = m_theme.primary.rgba();

    // A title or content edit keeps every count: the pass over all notes is skipped then.
    if (!m_counts || m_counts->revision != store.membershipRevision()) {
        Counts counts;
        // The revision is stored with the counts so the next rebuild can tell whether note
        // membership changed.
        counts.revision = store.membershipRevision();
        // One pass over the store's own list, without copying it, with the store's trash rule;
        // locks do not change the counts.
        const FolderStates states(store.allFolders(), {});
        counts.perFolder.reserve(store.allFolders().size());
        for (const Note &note : store.allNotes()) {
            // A trashed note counts only toward Trash: it is not live, not a favourite and not
            // part of its folder's count.
            if (states.isInTrash(note)) {
                ++counts.trashed;
                continue;
            }
            ++counts.live;
            // Counts are keyed by folder id, so notes whose folder id is not listed are still
            // counted here but shown by no tile.
            ++counts.perFolder[note.folderId()];
            if (note.isFavorite())
                ++counts.favorites;
        }
        m_counts = std::move(counts);
    }
    const QHash<QString, int> &perFolder = m_counts->perFolder;
    const QString &selected = store.selectedFolderId();
    // Until the collection has arrived no count is shown: a 0 would read as notes gone.
    const bool loaded = store.isLoaded();
    // Before the collection has loaded, -1 is passed instead of a count.
    navItem(allView)->setData(loaded ? m_counts->live : -1, selected == allView, locale.allNotes(), accent);
    navItem(favoritesView)
        ->setData(loaded ? m_counts->favorites : -1, selected == favoritesView, locale.favorites(), accent);
    navItem(trashView)->setData(loaded ? m_counts->trashed : -1, selected == trashView, locale.trashBin(),
                                accent);
    m_header->setText(locale.foldersHeader());
    m_addButton->setToolTipText(locale.newFolder());

    const QList<Folder> folders = store.folders();
    QStringList order;
    order.reserve(folders.size());
    for (const Folder &folder : folders)
        order.append(folder.id());
    // Only a protected folder can be locked; the store's lookup is skipped for the rest.
    const auto update = [&](FolderTile *tile, int index) {
        const Folder &folder = folders.at(index);
        tile->setData(index, folder, perFolder.value(folder.id()), selected == folder.id(),
                      folder.isProtected() && store.isFolderLocked(folder.id()));
    };
    // The fast path updates the existing tiles without touching the layout or the focus chain.
    if (order == m_order) {
        // The usual notification: the same folders in the same order.
        for (int i = 0; i < folders.size(); ++i)
            update(m_tiles.value(order.at(i)), i);
        return;
    }

    // Tiles are reused by id. Example: going from A, B, C to C, A reuses C and A, leaves B in
    // m_tiles and creates none.
    QHash<QString, FolderTile *> kept;
    kept.reserve(folders.size());
    for (int i = 0; i < folders.size(); ++i) {
        FolderTile *tile = m_tiles.take(order.at(i));
        if (!tile)
            tile = _createTile();
        kept.insert(order.at(i), tile);
        update(tile, i);
    }
    // What remains in m_tiles belongs to folders no longer listed. These are deleted on the event
    // loop rather than at once, so a tile whose own callback led here is not destroyed under it.
    for (FolderTile *gone : std::as_const(m_tiles)) {
        m_listLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = kept;
    m_order = order;
    // The tab chain runs from the add button into the first tile.
    QWidget *previous = m_addButton;
    for (int i = 0; i < order.size(); ++i) {
        FolderTile *tile = m_tiles.value(order.at(i));
        // Removing and then inserting at i moves an existing tile to its new slot in front of the
        // stretch.
        m_listLayout->removeWidget(tile);
        m_listLayout->insertWidget(i, tile);
        tile->show();
        // The focus chain follows the list order, not the order the tiles were made in.
        QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    // The tiles moved under a still pointer: hover goes to the one that lies there now.
    m_listLayout->activate();
    for (FolderTile *tile : std::as_const(m_tiles))
        tile->syncHoverWithCursor();
}

std::optional<Folder> FolderSidebar::_folder(const QString &id) const
{
    // A copy is returned, so the dialog keeps the folder's details even if the store changes.
    for (const Folder &folder : m_stores.notes().folders()) {
        if (folder.id() == id)
            return folder;
    }
    return std::nullopt;
}

// Returns true when the folder is locked. The unlock dialog is then shown instead, and callers
// must not go on with the action.
bool FolderSidebar::_askUnlockIfLocked(const QString &id)
{
    if (!m_stores.notes().isFolderLocked(id))
        return false;
    if (const auto folder = _folder(id))
        _showUnlockDialog(*folder);
    return true;
}

void FolderSidebar::_openFolder(const QString &id)
{
    // An unlocked folder is selected, and a locked one only asks for its password.
    if (!_askUnlockIfLocked(id))
        m_stores.notes().selectFolder(id);
}

void FolderSidebar::_editFolder(const QString &id)
{
    if (_askUnlockIfLocked(id))
        return;
    if (const auto folder = _folder(id))
        _showRenameFolderDialog(*folder);
}

void FolderSidebar::_deleteFolder(const QString &id)
{
    if (_askUnlockIfLocked(id))
        return;
    if (const auto folder = _folder(id))
        _confirmDeleteFolder(*folder);
}

void FolderSidebar::_lockButton(const QString &id)
{
    // The lock button locks an unlocked folder and asks to unlock a locked one.
    if (!_askUnlockIfLocked(id))
        m_stores.notes().lockFolder(id);
}

void FolderSidebar::_showUnlockDialog(const Folder &folder)
{
    _openDialog(
        new PasswordUnlockDialog(m_stores.theme(), m_stores.locale(), m_stores.notes(), folder, window()));
}

void FolderSidebar::showCreateFolderDialog()
{
    NoteProvider &store = m_stores.notes();
    // A new folder with no password passes an empty string, whereas the edit path passes the
    // optional through unchanged.
    auto save = [&store](const FolderEditResult &result) {
        return store.createFolder(result.name, result.colorValue, result.iconName, result.isProtected,
                                  result.password.value_or(QString()));
    };
    _openDialog(new FolderEditDialog(m_stores.theme(), m_stores.locale(), FolderEditInit{},
                                     QStringLiteral("New Folder (新規フォルダ作成)"),
                                     QStringLiteral("Create"), save, window()));
}

void FolderSidebar::_showRenameFolderDialog(const Folder &folder)
{
    NoteProvider &store = m_stores.notes();
    const QString id = folder.id();
    auto save = [&store, id](const FolderEditResult &result) {
        return store.updateFolderDetails(id, result.name, result.iconName, result.colorValue,
                                         result.isProtected, result.password);
    };
    FolderEditInit init;
    init.name = folder.name();
    init.iconName = folder.iconName();
    init.colorValue = folder.colorValue();
    init.isProtected = folder.isProtected();
    _openDialog(new FolderEditDialog(m_stores.theme(), m_stores.locale(), init,
                                     QStringLiteral("Edit Folder (フォルダ設定の編集)"),
                                     QStringLiteral("Save"), save, window()));
}

void FolderSidebar::_confirmDeleteFolder(const Folder &folder)
{
    auto *dialog = new ConfirmDialog(
        m_stores.theme(), QStringLiteral("Delete Folder?"),
        QStringLiteral("Are you sure you want to delete \"%1\" and all notes inside it?").arg(folder.name()),
        QStringLiteral("Cancel"), QStringLiteral("Delete"), true, window());
    NoteProvider &store = m_stores.notes();
    const QString id = folder.id();
    // The folder is deleted only when the user confirms, and the connection's context is the
    // store.
    connect(dialog, &ConfirmDialog::confirmed, &store, [&store, id] { store.deleteFolder(id); });
    _openDialog(dialog);
}

void FolderSidebar::_openDialog(QDialog *dialog)
{
    // One at a time: the second click of a double click must not stack a second dialog.
    if (m_dialog) {
        dialog->deleteLater();
        return;
    }
    m_dialog = dialog;
    DialogBackdrop::open(dialog, m_theme.dialogRadius);
}

void FolderSidebar::_showMessage(const QString &text)
{
    // The message bar is found by searching the window's children, and without one the message is
    // dropped.
    if (auto *bar = window()->findChild<MessageBar *>())
        bar->showMessage(text, std::chrono::milliseconds(messageMs));
}

QString FolderSidebar::_quotedTitle(const Note &note)
{
    // An untitled note is quoted as "Note".
    return QStringLiteral("\"%1\"").arg(note.title().isEmpty() ? QStringLiteral("Note") : note.title());
}

void FolderSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill uses the theme's bar colour, and applyTheme calls update so a new theme is painted.
    painter.fillRect(rect(), m_theme.bar);
}

} // namespace qb
