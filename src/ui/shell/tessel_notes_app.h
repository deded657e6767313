#pragma once

#include "ui/shell/app_stores.h"
#include "ui/theme/tessel_theme.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

namespace qb {

class MainWindow;
class StorageContext;

// The application root: owns the stores and the main window, applies the theme to the
// whole application (cross-fading on a change) and makes sure no edit is lost when the
// window closes or the application ends.
class TesselNotesApp : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds themeFadeDuration{200};
    // Longest wait for pending writes when the application ends.
    static constexpr std::chrono::milliseconds flushBound{5000};

    explicit TesselNotesApp(StorageContext &context, QObject *parent = nullptr);
    ~TesselNotesApp() override;
    Q_DISABLE_COPY_MOVE(TesselNotesApp)

    AppStores &stores() { return m_stores; }
    MainWindow *window() const { return m_window.get(); }
    const ThemeData &theme() const { return m_themeData; }

    // Applies the window options, then shows and focuses the window.
    void start();

    // Writes any pending note save and waits for every requested write to reach the disk,
    // at most flushBound, running the event loop meanwhile. True when all are written.
    bool flushNotes();

private:
    void applyTheme(const ThemeData &theme);
    void onThemeChanged();

    AppStores m_stores;
    ThemeData m_themeData;
    std::unique_ptr<MainWindow> m_window;
    QPointer<QWidget> m_fadeOverlay;
};

} // namespace qb
