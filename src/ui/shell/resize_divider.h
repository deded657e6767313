#pragma once

#include <QColor>
#include <QWidget>

namespace qb {

// A 5 px strip over the boundary of two columns with a 1 px line in its middle (the only
// line drawn at that boundary). Dragging it reports each horizontal move of the pointer.
class ResizeDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thickness = 5;

    explicit ResizeDivider(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ResizeDivider)

    void setLineColor(const QColor &color);

Q_SIGNALS:
    // Horizontal distance since the previous move of the drag, positive to the right.
    void dragged(int distance);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_lineColor;
    bool m_dragging = false;
    int m_lastGlobalX = 0;
};

} // namespace qb
