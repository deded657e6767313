#pragma once

#include "ui/shell/app_stores.h"
#include "ui/theme/tessel_theme.h"

#include <QObject>
#include <QPointer>

#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>

namespace qb {

class MainWindow;
class StorageContext;

// The answers to "Your latest changes could not be saved" when the window closes.
enum class UnsavedChangesChoice
{
    tryAgain,
    saveCopy, // "Save a copy as…": the export, then quit
    quitWithoutSaving,
    stay, // the question was dismissed: the window stays open
};

// Asks the close-time question (a modal dialog); tests answer it through this seam.
using UnsavedChangesPrompt = std::function<UnsavedChangesChoice(QWidget *parent, const QString &reason)>;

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

    // The window asks before it closes: true when it may. When the latest changes cannot
    // be written, asks whether to try again, save a copy elsewhere or quit without saving.
    bool confirmClose();
    // The application ends without a window to ask from (SIGTERM, session end, quit): one
    // more write, and when the data file still cannot be written, the document is kept in
    // the backups folder. True when nothing was lost.
    bool saveBeforeExit();

    void setUnsavedChangesPrompt(UnsavedChangesPrompt prompt) { m_unsavedChangesPrompt = std::move(prompt); }

private:
    void applyTheme(const ThemeData &theme);
    void onThemeChanged();
    // Tells the user what went wrong with the data file at start, until dismissed.
    void showLoadProblem();
    void onNotesChanged();
    UnsavedChangesChoice askAboutUnsavedChanges(QWidget *parent, const QString &reason);

    AppStores m_stores;
    ThemeData m_themeData;
    std::unique_ptr<MainWindow> m_window;
    QPointer<QWidget> m_fadeOverlay;
    UnsavedChangesPrompt m_unsavedChangesPrompt;
    bool m_saveFailedShown = false;
    // The user chose how the session ends, or the unsaved copy has been kept.
    bool m_exitSettled = false;
};

} // namespace qb
