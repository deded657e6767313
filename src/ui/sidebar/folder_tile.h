#pragma once

#include "core/model/folder.h"
#include "ui/sidebar/sidebar_row.h"

#include <functional>

namespace qb {

class ThemeProvider;
class TesselIconButton;

// One folder's row in the sidebar: marker, drag handle (on hover), icon, padlock, name and
// count badge, or on hover the lock/unlock, rename and delete buttons. A click opens, a
// double click edits; a dropped note moves into the folder. The sidebar keeps one tile per
// folder id and hands it fresh data at every rebuild; the tile keeps only its hover state.
class FolderTile : public SidebarRow
{
    Q_OBJECT

public:
    // The drag of a folder from its handle: the folder's list index as decimal text.
    static const QString reorderMimeType;

    FolderTile(NoteProvider &notes, ThemeProvider &themeStore, QWidget *parent);

    // Repaints only when something changed.
    void setData(int index, const Folder &folder, int noteCount, bool isSelected, bool isLocked);

    std::function<void()> onTap;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    // The lock/unlock button; the sidebar decides (dialog while locked, lock otherwise).
    std::function<void()> onLockButton;

    int index() const { return m_index; }
    const Folder &folder() const { return m_folder; }
    int noteCount() const { return m_noteCount; }
    bool isSelected() const { return m_selected; }
    bool isLocked() const { return m_locked; }
    // Whether the action buttons are shown (instead of the count badge).
    bool showsButtons() const;
    // The buttons, created on first use; null before.
    TesselIconButton *lockButton() const { return m_lockButton; }
    TesselIconButton *renameButton() const { return m_renameButton; }
    TesselIconButton *deleteButton() const { return m_deleteButton; }
    // Where the drag handle is drawn (valid while hovered).
    QRect handleRect() const;
    // Re-evaluates whether the buttons show (focus moved into or out of the tile).
    void refreshButtons();

protected:
    bool acceptsNote(const Note &note) const override;
    void dropNote(const Note &note) override;
    void stateChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

Q_SIGNALS:
    // A note was dropped on the tile (after the store was asked to move it).
    void noteDropped(const qb::Note &note);

private:
    void ensureButtons();
    // The lock button's glyph and tooltip follow the lock state.
    void updateLockButton();
    void layoutButtons();
    void startReorderDrag();

    ThemeProvider &m_themeStore;
    int m_index = -1;
    Folder m_folder{FolderInit{}};
    int m_noteCount = 0;
    bool m_selected = false;
    bool m_locked = false;
    bool m_handlePressed = false;
    bool m_clickPressed = false;
    QPoint m_pressPos;
    TesselIconButton *m_lockButton = nullptr;
    TesselIconButton *m_renameButton = nullptr;
    TesselIconButton *m_deleteButton = nullptr;
};

} // namespace qb
