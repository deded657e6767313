#pragma once

#include "core/model/note.h"
#include "ui/theme/tessel_theme.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QMimeData;

namespace qb {

class NoteProvider;

// One row of the sidebar (a navigation entry or a folder tile): a painted row that can be
// focused and activated from the keyboard, follows the pointer, animates its background
// and border over 150 ms, and is a drop target for dragged notes. Subclasses say what
// they accept and what a drop does.
class SidebarRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 34;
    static constexpr int animationMs = 150;
    static constexpr qreal frameRadius = 6;
    static constexpr qreal frameWidth = 1.5;

    SidebarRow(NoteProvider &notes, QWidget *parent);

    bool isHovered() const { return m_hovered; }
    // Hover as the pointer says now: no enter or leave event arrives while a drag or a
    // dialog holds it, nor for rows that move under a still pointer.
    void syncHoverWithCursor();
    bool isDragOver() const { return m_dragOver; }
    void setTheme(const ThemeData &theme);
    // The row's background and border as they are drawn at the end of the animation.
    QColor targetBackground() const { return m_backgroundTo; }
    QColor targetBorder() const { return m_borderTo; }

    // The note a drag carries, looked up in the store; none when it is unknown.
    static std::optional<Note> draggedNote(const NoteProvider &notes, const QMimeData *mime);

Q_SIGNALS:
    // Enter, Space or a single click.
    void activated();

protected:
    virtual bool acceptsNote(const Note &note) const = 0;
    virtual void dropNote(const Note &note) = 0;
    // Called when hover or drag-over change, before the repaint.
    virtual void stateChanged() {}

    // Sets where background and border head; a change animates from what is shown now.
    void setFrameTarget(const QColor &background, const QColor &border);
    // The frame every row shows: tinted and outlined in dropColor while a note hovers over
    // it, a grey fill while selected, nothing otherwise.
    void setRowFrame(bool selected, const QColor &dropColor, qreal dropFillAlpha);
    // The label's colour (the idle colour also serves the icon).
    QColor labelColor(bool selected) const;
    void paintFrame(QPainter &painter) const;
    void paintMarker(QPainter &painter, const QColor &color) const;
    void paintFocus(QPainter &painter) const;
    // Draws the count badge right-aligned ending at right, in accent while selected; returns
    // its left edge.
    int paintBadge(QPainter &painter, int right, int count, const QColor &accent, bool selected) const;
    const ThemeData &theme() const { return m_theme; }
    NoteProvider &notes() const { return m_notes; }

    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHovered(bool hovered);
    void setDragOver(bool dragOver);

    NoteProvider &m_notes;
    ThemeData m_theme;
    bool m_hovered = false;
    bool m_dragOver = false;
    bool m_keyboardFocus = false;
    QColor m_backgroundFrom;
    QColor m_backgroundTo;
    QColor m_borderFrom;
    QColor m_borderTo;
    qreal m_progress = 1.0;
    QVariantAnimation m_animation;
};

} // namespace qb
