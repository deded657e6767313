#pragma once

#include "ui/theme/tessel_theme.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qb {

class LocaleProvider;
class TesselIconButton;
class ThemeProvider;

// The window's own title bar: symbol, name, the zen badge, the zen, help and settings
// buttons and the window buttons. Dragging it moves the window; a double click maximises
// or restores it.
class CustomTitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    CustomTitleBar(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomTitleBar)

    void setFocusMode(bool on);
    bool isFocusMode() const { return m_focusMode; }
    // Whether the maximise button shows the restore state.
    bool isMaximizedState() const { return m_maximized; }
    void applyTheme(const ThemeData &theme);

Q_SIGNALS:
    void toggleFocusModeRequested();
    void showHelpRequested();
    void showSettingsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void toggleMaximized();
    void setMaximizedState(bool maximized);
    void refresh();

    ThemeProvider &m_theme;
    LocaleProvider &m_locale;
    ThemeData m_themeData;
    bool m_focusMode = false;
    bool m_maximized = false;
    QPointer<QWidget> m_watchedWindow;
    bool m_pressed = false;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;

    QLabel *m_symbol = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_badgeGap = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_separator = nullptr;
    TesselIconButton *m_zenButton = nullptr;
    TesselIconButton *m_helpButton = nullptr;
    TesselIconButton *m_settingsButton = nullptr;
    TesselIconButton *m_minimizeButton = nullptr;
    TesselIconButton *m_maximizeButton = nullptr;
    TesselIconButton *m_closeButton = nullptr;
};

} // namespace qb
