/*
 * A thin strip that paints one line at its centre and turns a left-button drag into a series of
 * horizontal steps. A press starts the drag, each move emits the distance since the previous move
 * as dragged, and a release ends it.
 */
#include "ui/shell/resize_divider.h"

#include <QMouseEvent>
#include <QPainter>

namespace qb {

ResizeDivider::ResizeDivider(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(thickness);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ResizeDivider::setLineColor(const QColor &color)
{
    if (m_lineColor == color)
        return;
    m_lineColor = color;
    update();
}

void ResizeDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With the thickness of 5 the line sits at x = 2, leaving two pixels of hit area on each side.
    painter.fillRect(QRect(width() / 2, 0, 1, height()), m_lineColor);
}

void ResizeDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignored, so presses of other buttons reach the parent.
        event->ignore();
        return;
    }
    m_dragging = true;
    // Global coordinates: the divider itself moves while the columns resize.
    m_lastGlobalX = qRound(event->globalPosition().x());
}

void ResizeDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const int x = qRound(event->globalPosition().x());
    const int distance = x - m_lastGlobalX;
    m_lastGlobalX = x;
    // Purely vertical moves round to a distance of 0 and emit nothing.
    if (distance != 0)
        Q_EMIT dragged(distance);
}

void ResizeDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace qb
