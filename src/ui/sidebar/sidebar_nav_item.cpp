/*
 * Draws one fixed sidebar entry, with its icon, label and optional count badge, and turns a
 * left-button release inside it into the activated signal. Whether a dragged note may land on it
 * and what a drop does are left to the m_accepts and m_onDrop callbacks. Destructive entries use
 * red as their highlight instead of their accent colour.
 */
#include "ui/sidebar/sidebar_nav_item.h"

#include "ui/theme/icons.h"

#include <QMouseEvent>
#include <QPainter>

namespace qb {

namespace {

constexpr QRgb redAccent = 0xFFFF5252;

} // namespace

SidebarNavItem::SidebarNavItem(NoteProvider &notes, const QString &glyph, const QString &viewId,
                               bool destructive, QWidget *parent)
    : SidebarRow(notes, parent), m_glyph(glyph), m_viewId(viewId), m_destructive(destructive)
{
    // The object name carries the view id, so a view id "trash" gives "navItem_trash".
    setObjectName(QStringLiteral("navItem_%1").arg(viewId));
}

QColor SidebarNavItem::highlightColor() const
{
    // Red is used for the frame and the active icon of a destructive entry; the marker and badge
    // still use the accent.
    return m_destructive ? QColor::fromRgba(redAccent) : m_accent;
}

void SidebarNavItem::setData(int count, bool selected, const QString &label, quint32 accent)
{
    const QColor accentColor = QColor::fromRgba(accent);
    // Unchanged data returns early, so a rebuild repaints only entries whose count, selection,
    // label or accent changed.
    if (count == m_count && selected == m_selected && label == m_label && accentColor == m_accent)
        return;
    m_count = count;
    m_selected = selected;
    m_label = label;
    m_accent = accentColor;
    // A negative count means no badge: the accessible name is just the label, and paintEvent skips
    // the badge.
    setAccessibleName(count < 0 ? label : QStringLiteral("%1, %2 notes").arg(label).arg(count));
    stateChanged();
    update();
}

bool SidebarNavItem::acceptsNote(const Note &note) const
{
    // With no m_accepts callback set, every note is refused.
    return m_accepts && m_accepts(note);
}

void SidebarNavItem::dropNote(const Note &note)
{
    if (m_onDrop)
        m_onDrop(note);
}

void SidebarNavItem::stateChanged()
{
    setRowFrame(m_selected, highlightColor(), 0.20);
}

void SidebarNavItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter);
    if (m_selected)
        paintMarker(painter, m_accent);

    const bool active = m_selected || isDragOver();
    // The icon takes the highlight colour while the entry is selected or a note is dragged over
    // it.
    const QColor iconColor = active ? highlightColor() : labelColor(false);
    icons::paint(painter, QRectF(12, 0, 18, height()), m_glyph, iconColor, 18);

    // paintBadge returns the badge's left edge; with no badge the label may run to 8 pixels from
    // the right edge.
    const int badgeLeft =
        m_count < 0 ? width() - 8 : paintBadge(painter, width() - 8, m_count, m_accent, m_selected);

    QFont font = theme().bodyMedium.font();
    font.setWeight(active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(labelColor(m_selected));
    // The label starts at x 40 and stops 8 pixels before the badge, so a badge starting at x 200
    // leaves a 152-pixel text rect.
    const QRect textRect(40, 0, std::max(0, badgeLeft - 8 - 40), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_label, Qt::ElideRight, textRect.width()));
    paintFocus(painter);
}

void SidebarNavItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row, or with another button, goes to SidebarRow instead of activating.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT activated();
        return;
    }
    SidebarRow::mouseReleaseEvent(event);
}

} // namespace qb
