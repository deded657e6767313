#pragma once

#include "core/storage/storage_mode.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QDialog>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qb {

class AppStores;
class MessageBar;
class TesselIconButton;

// The settings dialog (Ctrl+, or the title bar's settings button): four tabs of option
// tiles for the card style, the editor's view mode, the theme, the accent colour, the
// language and the storage location, and the whole-collection export and import. Opens
// over the window's dim layer; closes by its cross, Escape or a click outside it, and
// deletes itself when closed. Holds no copy of any setting: every tile reads the stores
// whenever one of them notifies.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 660;
    static constexpr int panelHeight = 520;
    static constexpr int windowMargin = 40;
    static constexpr int tabColumnWidth = 170;
    static constexpr int cornerRadius = 12;

    // Outcomes are reported in messages; they go on showing after the dialog has closed.
    SettingsDialog(AppStores &stores, MessageBar *messages, QWidget *window);
    Q_DISABLE_COPY_MOVE(SettingsDialog)

    // Shows the dialog over its window on the first tab.
    void open() override;

    int currentTab() const;
    QWidget *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_buildAppearanceTab();
    QWidget *_buildThemeTab();
    QWidget *_buildLanguageTab();
    QWidget *_buildDataTab();
    void _requestStorageMode(StorageMode mode);
    void _exportData();
    void _importData();
    QFuture<bool> _confirm(const QString &title, const QString &text, const QString &confirmText);
    void _refresh();

    AppStores &m_stores;
    QPointer<MessageBar> m_messages;
    QWidget *m_panel = nullptr;
    QLabel *m_headerSymbol = nullptr;
    QLabel *m_title = nullptr;
    TesselIconButton *m_closeCross = nullptr;
    QButtonGroup *m_tabGroup = nullptr;
    QStackedWidget *m_pages = nullptr;
    QScrollArea *m_scroll = nullptr;
    // Each refresh re-reads the stores into these.
    QList<std::function<void()>> m_refreshers;
    StorageMode m_drawnStorageMode = StorageMode::portable;
    bool m_confirming = false;
};

} // namespace qb
