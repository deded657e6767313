#include "ui/shell/tessel_notes_app.h"

#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/shell/main_3column_screen.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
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

} // namespace

TesselNotesApp::TesselNotesApp(StorageContext &context, QObject *parent) : QObject(parent), m_stores(context)
{
    // The theme store comes first: everything below is drawn in its colours.
    ThemeProvider &theme = m_stores.theme();
    TesselTheme::ensureFontsLoaded();
    applyTheme(TesselTheme::forMode(theme.isDark(), theme.accentColor()));
    connect(&theme, &ThemeProvider::changed, this, &TesselNotesApp::onThemeChanged);

    m_window = std::make_unique<MainWindow>(m_stores);
    m_window->mainScreen()->applyTheme(m_themeData);

    connect(m_window.get(), &MainWindow::closing, this, &TesselNotesApp::flushNotes);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TesselNotesApp::flushNotes);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { flushNotes(); });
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
    const QFuture<bool> written = m_stores.notes().flush();
    if (written.isFinished())
        return written.result();
    QEventLoop loop;
    QFutureWatcher<bool> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    watcher.setFuture(written);
    bound.start(flushBound);
    if (!written.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return written.isFinished() && written.result();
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
