#pragma once

#include <QWidget>

#include <functional>

namespace qb {

class AppStores;
class Main3ColumnScreen;

// The top-level window: no system title bar (the screen draws its own) but a taskbar entry,
// resizable from a thin band along its edges and corners.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int initialWidth = 1280;
    static constexpr int initialHeight = 800;
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 650;
    static constexpr QRgb backgroundColor = 0xFF0E0F12;
    // Width of the band along the edges where a press starts resizing.
    static constexpr int resizeBand = 6;

    explicit MainWindow(AppStores &stores, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    Main3ColumnScreen *mainScreen() const { return m_screen; }

    // Brings the window to the normal state, 1280 x 800 centred on the display under the
    // pointer, with its minimum size, background and title; then shows and focuses it.
    void applyOptionsAndShow();

    // Asked before the window closes; returning false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    // The edges whose resize band contains pos (window coordinates); none when maximised.
    Qt::Edges edgesAt(const QPointF &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateEdgeCursor(Qt::Edges edges);

    Main3ColumnScreen *m_screen = nullptr;
    bool m_edgeCursorShown = false;
    std::function<bool()> m_closeGuard;
    bool m_askingToClose = false;
};

} // namespace qb
