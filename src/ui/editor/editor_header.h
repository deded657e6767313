#pragma once

#include "core/model/folder.h"
#include "core/model/note.h"
#include "ui/editor/note_editor_body.h"
#include "ui/theme/tessel_theme.h"

#include <QComboBox>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace qb {

class AppStores;
class TesselIconButton;

// The header's folder drop-down: as wide as the shown folder's name up to a limit, and
// narrower when the row is short, the name then ending in "…". The list shows names whole.
class FolderSelector : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int maxTextWidth = 200;

    explicit FolderSelector(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FolderSelector)

    // The folder name as it is drawn now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _textWidth(const QString &text) const;
    QSize _sizeForText(int textWidth) const;
    // Where the name goes in a selector of the given bounds.
    QRect _textRect(const QRect &bounds) const;
};

// The editor's header row: the note's folder (or a trash chip), the view-mode switch and,
// for a live note, the six note actions. Reports clicks; the editor acts on them.
class EditorHeader : public QWidget
{
    Q_OBJECT

public:
    EditorHeader(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(EditorHeader)

    void setNote(const Note &note, bool inTrash);
    void setViewMode(ViewMode mode);
    void applyTheme(const ThemeData &theme);
    void retranslate();

Q_SIGNALS:
    // The user picked a folder in the selector.
    void folderChosen(const QString &folderId);
    void viewModeChosen(qb::ViewMode mode);
    void copyRequested();
    void duplicateRequested();
    void exportRequested();
    void favoriteRequested();
    void pinRequested();
    void deleteRequested();

private:
    TesselIconButton *_buildAction(const QString &name, const QString &glyph, const QString &tooltip,
                                   void (EditorHeader::*signal)());
    void _updateFolders(const Note &note);
    void _updateActionColors();

    AppStores &m_stores;
    ThemeData m_theme;
    bool m_favorite = false;
    bool m_pinned = false;
    ViewMode m_viewMode = ViewMode::edit;
    QList<Folder> m_shownFolders;

    QWidget *m_trashChip = nullptr;
    QLabel *m_trashChipText = nullptr;
    QLabel *m_folderIcon = nullptr;
    FolderSelector *m_folderSelector = nullptr;
    QAbstractButton *m_editButton = nullptr;
    QAbstractButton *m_previewButton = nullptr;
    QWidget *m_actions = nullptr;
    TesselIconButton *m_copy = nullptr;
    TesselIconButton *m_favoriteButton = nullptr;
    TesselIconButton *m_pinButton = nullptr;
    TesselIconButton *m_delete = nullptr;
};

} // namespace qb
