/*
 * Hosts the main screen in a frameless top-level window and supplies what the missing frame would
 * give: a resize band along the edges with matching cursors, placement at first show, and a close
 * guard. An application-wide event filter acts only on this window's QWindow. edgesAt maps a
 * pointer position to the edges within resizeBand, updateEdgeCursor keeps at most one override
 * cursor pushed, and a left press on an edge hands the resize to the platform.
 */
#include "ui/shell/main_window.h"

#include "ui/shell/main_3column_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qb {

namespace {

// Only called with at least one edge. Top-left and bottom-right corners get the falling diagonal,
// the other two corners the rising one.
Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool mainDiagonal =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

// Frameless, but the window keeps its minimise and maximise abilities, so the taskbar and the
// system's keys can still minimise, maximise and restore it.
MainWindow::MainWindow(AppStores &stores, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("mainWindow"));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(backgroundColor));
    setPalette(background);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new Main3ColumnScreen(stores, this);
    layout->addWidget(m_screen);

    // Mouse events reach the window's QWindow before any child widget, so the resize band
    // works over the title bar and the columns too.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

void MainWindow::applyOptionsAndShow()
{
    // Clears the minimised, maximised and full-screen flags so the resize and move below apply to
    // a normal window.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));

    QScreen *display = QGuiApplication::screenAt(QCursor::pos());
    if (!display)
        display = QGuiApplication::primaryScreen();
    // With no screen at all, the frame is centred in a rectangle of its own size and lands at (0,
    // 0).
    const QRect available = display ? display->availableGeometry() : QRect(0, 0, initialWidth, initialHeight);
    const QSize size(initialWidth, initialHeight);
    resize(size);
    QRect frame(QPoint(0, 0), size);
    // Example: a 1000 by 700 window on a 1920 by 1040 area at the origin has its top-left at (460,
    // 170).
    frame.moveCenter(available.center());
    move(frame.topLeft());

    setMinimumSize(minimumWidth, minimumHeight);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(backgroundColor));
    setPalette(background);
    setWindowTitle(QStringLiteral("QuillBay"));

    show();
    activateWindow();
}

Qt::Edges MainWindow::edgesAt(const QPointF &pos) const
{
    Qt::Edges edges;
    // No edges while maximised or full screen, so neither a resize cursor nor a resize can start.
    if (isMaximized() || isFullScreen())
        return edges;
    // Left is tested before right and top before bottom, so on a window narrower than two bands
    // the left or top edge wins.
    if (pos.x() < resizeBand)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - resizeBand)
        edges |= Qt::RightEdge;
    if (pos.y() < resizeBand)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - resizeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

void MainWindow::updateEdgeCursor(Qt::Edges edges)
{
    // The override cursor is pushed once, changed while it stays on an edge, and popped once,
    // keeping the application's cursor stack balanced.
    if (edges) {
        if (m_edgeCursorShown)
            QGuiApplication::changeOverrideCursor(cursorFor(edges));
        else
            QGuiApplication::setOverrideCursor(cursorFor(edges));
        m_edgeCursorShown = true;
    } else if (m_edgeCursorShown) {
        QGuiApplication::restoreOverrideCursor();
        m_edgeCursorShown = false;
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events for any other object, or before the window has a QWindow, pass straight through.
    if (watched != windowHandle() || !windowHandle())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The cursor only changes while no button is held, so it stays fixed during a drag.
        if (mouse->buttons() == Qt::NoButton)
            updateEdgeCursor(edgesAt(mouse->position()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = edgesAt(mouse->position());
        // When the platform takes the resize, the press is consumed so no child widget sees it; if
        // it refuses, the press goes on as usual.
        if (mouse->button() == Qt::LeftButton && edges && windowHandle()->startSystemResize(edges)) {
            updateEdgeCursor({});
            return true;
        }
        break;
    }
    case QEvent::Leave:
        updateEdgeCursor({});
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The guard may run the event loop (writes, a question); a second close meanwhile waits.
    if (m_askingToClose) {
        event->ignore();
        return;
    }
    // Without a guard the window closes at once.
    if (m_closeGuard) {
        m_askingToClose = true;
        const bool mayClose = m_closeGuard();
        m_askingToClose = false;
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    // Pops any edge cursor so it does not outlive the window.
    updateEdgeCursor({});
    QWidget::closeEvent(event);
}

} // namespace qb
