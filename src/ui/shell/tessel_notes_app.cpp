#include "ui/shell/tessel_notes_app.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "core/storage/storage_context.h"
#include "ui/components/message_bar.h"
#include "ui/shell/main_3column_screen.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QSessionManager>
#include <QTimer>
#include <QVariantAnimation>

namespace qb {

namespace {

// A snapshot of the window in the old theme, fading out over the restyled window.
class FadeOverlay : public QWidget
{
public:
    FadeOverlay(const QPixmap &snapshot, std::chrono::milliseconds duration, QWidget *parent)
        : QWidget(parent), m_snapshot(snapshot)
    {
        setObjectName(QStringLiteral("themeFadeOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        m_fade.setStartValue(1.0);
        m_fade.setEndValue(0.0);
        m_fade.setDuration(int(duration.count()));
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        QObject::connect(&m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        raise();
        show();
        m_fade.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_snapshot);
    }

private:
    QPixmap m_snapshot;
    qreal m_opacity = 1.0;
    QVariantAnimation m_fade;
};

constexpr std::chrono::milliseconds saveFailedMessageDuration{8000};

// The message bar and the close-time question say the same.
QString saveFailedText(const LocaleProvider &locale, const QString &reason)
{
    return locale.choose(QStringLiteral("Your latest changes could not be saved: %1.").arg(reason),
                         QStringLiteral("最新の変更を保存できませんでした: %1。").arg(reason));
}

// Runs the event loop until future has finished or bound has passed; its result, if any.
template <typename T> std::optional<T> waitFor(const QFuture<T> &future, std::chrono::milliseconds bound)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        timer.start(bound);
        if (!future.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return std::nullopt;
    return future.result();
}

} // namespace

TesselNotesApp::TesselNotesApp(StorageContext &context, QObject *parent) : QObject(parent), m_stores(context)
{
    // The theme store comes first: everything below is drawn in its colours. The storage
    // thread reads in request order, so the small files of the theme, the language and the
    // settings come before the collection, and the first cards show the user's choices.
    // The collection then loads while the window is built.
    ThemeProvider &theme = m_stores.theme();
    m_stores.locale();
    m_stores.settings();
    TesselTheme::ensureFontsLoaded();
    m_stores.notes();
    applyTheme(TesselTheme::forMode(theme.isDark(), theme.accentColor()));
    connect(&theme, &ThemeProvider::changed, this, &TesselNotesApp::onThemeChanged);

    // Its columns take the same theme as they are made.
    m_window = std::make_unique<MainWindow>(m_stores);

    m_unsavedChangesPrompt = [this](QWidget *parent, const QString &reason) {
        return askAboutUnsavedChanges(parent, reason);
    };
    m_window->setCloseGuard([this] { return confirmClose(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TesselNotesApp::saveBeforeExit);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { saveBeforeExit(); });

    NoteProvider &notes = m_stores.notes();
    connect(&notes, &NoteProvider::ready, this, &TesselNotesApp::showLoadProblem);
    connect(&notes, &NoteProvider::changed, this, &TesselNotesApp::onNotesChanged);
    if (notes.isLoaded())
        showLoadProblem();
}

TesselNotesApp::~TesselNotesApp()
{
    // The window's widgets refer to the stores: they go first.
    m_window.reset();
}

void TesselNotesApp::start()
{
    m_window->applyOptionsAndShow();
}

bool TesselNotesApp::flushNotes()
{
    if (!m_stores.hasNotes())
        return true;
    return waitFor(m_stores.notes().flush(), flushBound).value_or(false);
}

bool TesselNotesApp::confirmClose()
{
    if (m_exitSettled || flushNotes())
        return true;
    NoteProvider &notes = m_stores.notes();
    const LocaleProvider &locale = m_stores.locale();
    // Why the copy the user asked for was not written, when that was the last answer.
    QString copyFailure;
    for (;;) {
        const QString reason = !copyFailure.isEmpty()
                                   ? locale
                                         .choose(QStringLiteral("the copy could not be written: %1"),
                                                 QStringLiteral("コピーを書き込めませんでした: %1"))
                                         .arg(copyFailure)
                               : notes.lastSaveError().isEmpty()
                                   ? locale.choose(QStringLiteral("the disk did not answer in time"),
                                                   QStringLiteral("ディスクが時間内に応答しませんでした"))
                                   : notes.lastSaveError();
        copyFailure.clear();
        switch (m_unsavedChangesPrompt(m_window.get(), reason)) {
        case UnsavedChangesChoice::tryAgain:
            if (flushNotes())
                return true;
            break;
        case UnsavedChangesChoice::saveCopy: {
            // The dialog runs first; only the write is bounded.
            const std::optional<ExportResult> copy = waitFor(notes.exportDataReporting(), flushBound);
            if (copy && copy->status == ExportStatus::exported) {
                m_exitSettled = true;
                return true;
            }
            if (copy && copy->status == ExportStatus::failed)
                copyFailure = copy->reason;
            break;
        }
        case UnsavedChangesChoice::quitWithoutSaving:
            m_exitSettled = true;
            return true;
        case UnsavedChangesChoice::stay:
            return false;
        }
    }
}

bool TesselNotesApp::saveBeforeExit()
{
    if (m_exitSettled || !m_stores.hasNotes() || flushNotes())
        return true;
    // Nobody can be asked: the document goes beside the daily backups, in the export format.
    // When even that fails, the next close asks again rather than lose the changes quietly.
    m_exitSettled =
        waitFor(m_stores.notes().keepUnsavedCopy(), flushBound).value_or(std::nullopt).has_value();
    if (!m_exitSettled)
        qWarning("QuillBay: the unsaved changes could not be written anywhere");
    return m_exitSettled;
}

void TesselNotesApp::showLoadProblem()
{
    if (!m_window)
        return;
    const LocaleProvider &locale = m_stores.locale();
    // Once per run: an installed program's folder takes no data, so the notes live elsewhere.
    QString fallback;
    if (m_stores.context().portableFallback()) {
        const QString dir = QDir::toNativeSeparators(m_stores.context().workingDirFor(StorageMode::appData));
        fallback = locale.choose(
            QStringLiteral("The folder beside QuillBay is read-only; notes are kept in %1").arg(dir),
            QStringLiteral("QuillBay のフォルダーは読み取り専用です。メモは %1 に保存されます").arg(dir));
    }
    const std::optional<LoadProblem> &problem = m_stores.notes().loadProblem();
    if (!problem) {
        if (!fallback.isEmpty())
            m_window->mainScreen()->messageBar()->showPersistentMessage(fallback);
        return;
    }
    QString text = locale.choose(
        QStringLiteral("QuillBay could not read its data file (%1).").arg(problem->reason),
        QStringLiteral("QuillBay はデータファイルを読み込めませんでした（%1）。").arg(problem->reason));
    if (!problem->keptCopy.isEmpty())
        text += locale.choose(QStringLiteral(" A copy was kept as %1.").arg(problem->keptCopy),
                              QStringLiteral("コピーを %1 として保存しました。").arg(problem->keptCopy));
    if (problem->restoredFromBackup)
        text += locale.choose(QStringLiteral(" Restored from the previous version (.bak)."),
                              QStringLiteral("以前のバージョン（.bak）から復元しました。"));
    if (problem->dataFileReadOnly)
        text += locale.choose(QStringLiteral(" The data file is left untouched until QuillBay restarts."),
                              QStringLiteral("QuillBay を再起動するまでデータファイルには書き込みません。"));
    if (!fallback.isEmpty())
        text += u' ' + fallback;
    m_window->mainScreen()->messageBar()->showPersistentMessage(text);
}

void TesselNotesApp::onNotesChanged()
{
    const NoteProvider &notes = m_stores.notes();
    // An edit after the exit was settled (a logout that was cancelled after its copy was
    // kept) is not in that copy: the next close must save or ask again.
    if (notes.autoSaveStatus() == AutoSaveStatus::saving)
        m_exitSettled = false;
    // Shown once per failure; a later successful write ends it.
    const bool failed = notes.autoSaveStatus() == AutoSaveStatus::failed;
    if (failed && !m_saveFailedShown && m_window) {
        m_window->mainScreen()->messageBar()->showMessage(
            saveFailedText(m_stores.locale(), notes.lastSaveError()), saveFailedMessageDuration);
    }
    m_saveFailedShown = failed;
}

UnsavedChangesChoice TesselNotesApp::askAboutUnsavedChanges(QWidget *parent, const QString &reason)
{
    const LocaleProvider &locale = m_stores.locale();
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("QuillBay"));
    box.setAccessibleName(box.windowTitle());
    box.setText(saveFailedText(locale, reason));
    QPushButton *retry = box.addButton(locale.choose(QStringLiteral("Try again"), QStringLiteral("再試行")),
                                       QMessageBox::AcceptRole);
    QPushButton *copy =
        box.addButton(locale.choose(QStringLiteral("Save a copy as…"), QStringLiteral("コピーを保存…")),
                      QMessageBox::ActionRole);
    QPushButton *quit =
        box.addButton(locale.choose(QStringLiteral("Quit without saving"), QStringLiteral("保存せずに終了")),
                      QMessageBox::DestructiveRole);
    QPushButton *stay = box.addButton(QMessageBox::Cancel);
    stay->hide();
    box.setEscapeButton(stay);
    box.setDefaultButton(retry);
    box.exec();
    if (box.clickedButton() == retry)
        return UnsavedChangesChoice::tryAgain;
    if (box.clickedButton() == copy)
        return UnsavedChangesChoice::saveCopy;
    if (box.clickedButton() == quit)
        return UnsavedChangesChoice::quitWithoutSaving;
    return UnsavedChangesChoice::stay;
}

void TesselNotesApp::applyTheme(const ThemeData &theme)
{
    m_themeData = theme;
    TesselTheme::applyToApplication(theme);
}

void TesselNotesApp::onThemeChanged()
{
    const ThemeProvider &store = m_stores.theme();
    const ThemeData next = TesselTheme::forMode(store.isDark(), store.accentColor());
    if (next == m_themeData)
        return;
    // Cross-fade: a snapshot in the old colours fades out over the restyled window.
    const bool fade = m_window && m_window->isVisible() && !m_window->isMinimized();
    QPixmap snapshot;
    if (fade)
        snapshot = m_window->grab();
    delete m_fadeOverlay.data();
    applyTheme(next);
    m_window->mainScreen()->applyTheme(next);
    if (fade)
        m_fadeOverlay = new FadeOverlay(snapshot, themeFadeDuration, m_window.get());
}

} // namespace qb
