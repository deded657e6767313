#pragma once

#include "core/model/folder.h"
#include "ui/theme/tessel_theme.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qb {

class AppStores;
class FolderTile;
class Note;
class SidebarNavItem;
class TesselIconButton;

// The left column: All Notes, Favorites and Trash Bin with their counts, the folder list
// with its new-folder button, and the drop targets for dragged notes. Everything shown is
// derived from the stores at each rebuild (on every note store or language change); the
// only thing kept is one tile per folder id, so hover state survives rebuilds and a
// notification with hundreds of folders touches only the tiles whose data changed.
class FolderSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int preferredWidth = 240;
    static constexpr int messageMs = 2000;

    explicit FolderSidebar(AppStores &stores, QWidget *parent = nullptr);
    ~FolderSidebar() override;
    Q_DISABLE_COPY_MOVE(FolderSidebar)

    void applyTheme(const ThemeData &theme);
    QSize sizeHint() const override;

    // Opens the dialog for a new folder; its save creates the folder and shows it.
    void showCreateFolderDialog();

    SidebarNavItem *navItem(const QString &viewId) const;
    // The folder tiles in list order.
    QList<FolderTile *> tiles() const;
    FolderTile *tile(const QString &folderId) const { return m_tiles.value(folderId); }
    QWidget *folderList() const { return m_listBody; }
    // The dialog the sidebar has open, if any.
    QDialog *openDialog() const { return m_dialog; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();
    SidebarNavItem *_buildNavItem(const QString &glyph, const QString &viewId, bool destructive);
    FolderTile *_createTile();
    // A locked folder answers every action with the unlock dialog; true when it did.
    bool _askUnlockIfLocked(const QString &id);
    void _openFolder(const QString &id);
    void _editFolder(const QString &id);
    void _deleteFolder(const QString &id);
    void _lockButton(const QString &id);
    void _showUnlockDialog(const Folder &folder);
    void _showRenameFolderDialog(const Folder &folder);
    void _confirmDeleteFolder(const Folder &folder);
    void _showMessage(const QString &text);
    void _openDialog(QDialog *dialog);
    std::optional<Folder> _folder(const QString &id) const;
    // The title of a note as messages quote it.
    static QString _quotedTitle(const Note &note);

    AppStores &m_stores;
    ThemeData m_theme;
    QList<SidebarNavItem *> m_navItems;
    QLabel *m_header = nullptr;
    TesselIconButton *m_addButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listBody = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QHash<QString, FolderTile *> m_tiles;
    QStringList m_order;
    // The note counts, kept while the store's membership revision stays.
    struct Counts
    {
        quint64 revision = 0;
        int live = 0;
        int favorites = 0;
        int trashed = 0;
        QHash<QString, int> perFolder;
    };
    std::optional<Counts> m_counts;
    QPointer<QDialog> m_dialog;
};

} // namespace qb
