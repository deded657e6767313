/*
 * Implements the shared sidebar row: a focusable painted widget that emits activated from keys or
 * an accessibility press, animates its frame colours, and takes dropped notes. Drag entry resolves
 * the payload to a note and asks acceptsNote, and move events reuse that verdict; the drop looks
 * the note up again before calling dropNote. Hover, drag-over, focus and theme changes call
 * stateChanged before each repaint, so a subclass can set a new frame target.
 */
#include "ui/sidebar/sidebar_row.h"

#include "core/state/note_provider.h"
#include "ui/components/note_mime.h"
#include "ui/theme/tessel_theme.h"

#include <QAccessibleWidget>
#include <QCursor>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace qb {

namespace {

// Screen readers meet a row as a button they can press, like a pointer user does.
class SidebarRowAccessible : public QAccessibleWidget
{
public:
    explicit SidebarRowAccessible(SidebarRow *row) : QAccessibleWidget(row, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        // An accessibility press emits the same activated signal as the keys and the pointer;
        // other actions go to the base implementation.
        if (actionName == pressAction())
            Q_EMIT static_cast<SidebarRow *>(widget())->activated();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Answers only for SidebarRow objects, subclasses included, and returns null for everything else
// so Qt's other factories handle them.
QAccessibleInterface *sidebarRowAccessible(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<SidebarRow *>(object))
        return new SidebarRowAccessible(row);
    return nullptr;
}

} // namespace

SidebarRow::SidebarRow(NoteProvider &notes, QWidget *parent) : QWidget(parent), m_notes(notes)
{
    // The function-local static installs the factory once per process, when the first row is
    // built.
    static const bool accessibleRows = [] {
        QAccessible::installFactory(sidebarRowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleRows);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(rowHeight);
    // Each tick from 0 to 1 stores the progress and repaints, and paintFrame blends the from and
    // to colours by it.
    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void SidebarRow::setTheme(const ThemeData &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    stateChanged();
    update();
}

std::optional<Note> SidebarRow::draggedNote(const NoteProvider &notes, const QMimeData *mime)
{
    // A null payload or one without the note format gives nothing. Otherwise the payload is the
    // note id in UTF-8, found by a linear scan, and an id no note has any more gives nullopt.
    if (!mime || !mime->hasFormat(noteMimeType))
        return std::nullopt;
    const QString id = QString::fromUtf8(mime->data(noteMimeType));
    for (const Note &note : notes.allNotes()) {
        if (note.id() == id)
            return note;
    }
    return std::nullopt;
}

void SidebarRow::setFrameTarget(const QColor &background, const QColor &border)
{
    // An unchanged target returns early, so repeated stateChanged calls do not restart a running
    // animation.
    if (background == m_backgroundTo && border == m_borderTo)
        return;
    const bool shown = isVisible();
    // While visible, the new start is the blend now on screen: halfway from clear to grey, a new
    // target starts from the half-grey mix. While hidden, the start equals the target and progress
    // jumps to 1.
    m_backgroundFrom = shown ? mix(m_backgroundFrom, m_backgroundTo, m_progress) : background;
    m_borderFrom = shown ? mix(m_borderFrom, m_borderTo, m_progress) : border;
    m_backgroundTo = background;
    m_borderTo = border;
    if (shown) {
        m_progress = 0;
        m_animation.stop();
        m_animation.start();
    } else {
        m_progress = 1;
    }
    update();
}

void SidebarRow::paintFrame(QPainter &painter) const
{
    const QColor background = mix(m_backgroundFrom, m_backgroundTo, m_progress);
    const QColor border = mix(m_borderFrom, m_borderTo, m_progress);
    // Inset by half the pen width so the 1.5 px border stays wholly inside the widget.
    const QRectF box =
        QRectF(rect()).adjusted(frameWidth / 2, frameWidth / 2, -frameWidth / 2, -frameWidth / 2);
    // An invalid or fully transparent blend is not painted, so an empty QColor target means no
    // fill or no border.
    if (background.isValid() && background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(box, frameRadius, frameRadius);
        painter.fillPath(path, background);
    }
    if (border.isValid() && border.alpha() > 0) {
        painter.setPen(QPen(border, frameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, frameRadius, frameRadius);
    }
}

void SidebarRow::paintMarker(QPainter &painter, const QColor &color) const
{
    // A 3 by 14 px bar on the left edge, centred: in a 34 px row it spans y 10 to 24.
    painter.fillRect(QRectF(0, (height() - 14) / 2.0, 3, 14), color);
}

void SidebarRow::paintFocus(QPainter &painter) const
{
    // Drawn only for focus reached from the keyboard, not for focus from a click.
    if (!hasFocus() || !m_keyboardFocus)
        return;
    painter.setPen(QPen(withAlpha(m_theme.primary, 0.8), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), frameRadius - 1, frameRadius - 1);
}

void SidebarRow::setRowFrame(bool selected, const QColor &dropColor, qreal dropFillAlpha)
{
    // Drag-over takes precedence over selection, so a selected row under a dragged note shows the
    // drop tint.
    if (m_dragOver)
        setFrameTarget(withAlpha(dropColor, dropFillAlpha), dropColor);
    else if (selected)
        setFrameTarget(QColor::fromRgba(m_theme.dark ? 0xFF262831 : 0xFFE2E4EA), QColor());
    else
        setFrameTarget(QColor(), QColor());
}

QColor SidebarRow::labelColor(bool selected) const
{
    if (selected)
        return m_theme.dark ? QColor(Qt::white) : QColor::fromRgba(0xFF111827);
    return QColor::fromRgba(m_theme.dark ? 0xFF9CA3AF : 0xFF4B5563);
}

int SidebarRow::paintBadge(QPainter &painter, int right, int count, const QColor &accent, bool selected) const
{
    const bool dark = m_theme.dark;
    const QColor background =
        selected ? withAlpha(accent, 0.15) : (dark ? withAlpha(Qt::white, 0.05) : withAlpha(Qt::black, 0.04));
    const QColor text = selected ? accent : QColor::fromRgba(dark ? 0xFF8E96A4 : 0xFF5A6270);
    QFont font = m_theme.bodySmall.font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    const QString label = QString::number(count);
    const QFontMetrics metrics(font);
    // Text advance plus 6 px on each side, at least 20 px: a 7 px wide "7" gives max(20, 19) = 20,
    // and a 21 px wide "128" gives 33. The 18 px height with radius 9 gives round ends.
    const int width = std::max(20, metrics.horizontalAdvance(label) + 12);
    const QRectF badge(right - width, (height() - 18) / 2.0, width, 18);
    QPainterPath path;
    path.addRoundedRect(badge, 9, 9);
    painter.fillPath(path, background);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(badge, Qt::AlignCenter, label);
    return int(badge.left());
}

void SidebarRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    stateChanged();
    update();
}

void SidebarRow::setDragOver(bool dragOver)
{
    if (dragOver == m_dragOver)
        return;
    m_dragOver = dragOver;
    stateChanged();
    update();
}

void SidebarRow::syncHoverWithCursor()
{
    // Requires the active window, so an inactive window never shows hover.
    setHovered(isVisible() && isActiveWindow() && rect().contains(mapFromGlobal(QCursor::pos())));
}

void SidebarRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // No leave event may arrive when another window takes over, so losing activation clears hover.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        setHovered(false);
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With any other modifier the key falls through to QWidget, which passes it to the parent.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Q_EMIT activated();
            return;
        }
        break;
    case Qt::Key_Up:
        // Returning without the base handler keeps Up and Down from also reaching a parent.
        focusNextPrevChild(false);
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void SidebarRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring marks focus reached from the keyboard, not the focus a click or the window gives.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    stateChanged();
    update();
}

void SidebarRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    stateChanged();
    update();
}

void SidebarRow::dragEnterEvent(QDragEnterEvent *event)
{
    const std::optional<Note> note = draggedNote(m_notes, event->mimeData());
    // An unknown or refused note is ignored, so the drag shows no drop and the row shows no tint.
    if (note && acceptsNote(*note)) {
        event->acceptProposedAction();
        setDragOver(true);
    } else {
        event->ignore();
        setDragOver(false);
    }
}

void SidebarRow::dragMoveEvent(QDragMoveEvent *event)
{
    // The answer given on entry holds: a store lookup on every pointer move would scan all
    // notes, and the drop looks the note up again anyway.
    if (m_dragOver)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarRow::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setDragOver(false);
}

void SidebarRow::dropEvent(QDropEvent *event)
{
    setDragOver(false);
    // Looked up again: the note may have changed or vanished while it was dragged.
    const std::optional<Note> note = draggedNote(m_notes, event->mimeData());
    if (!note || !acceptsNote(*note)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropNote(*note);
}

} // namespace qb
