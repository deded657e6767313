#pragma once

#include "ui/sidebar/sidebar_row.h"

#include <functional>

namespace qb {

// One of the three fixed views at the top of the sidebar: marker, icon, label and count.
// What it accepts when a note is dropped and what the drop does are given by the sidebar.
class SidebarNavItem : public SidebarRow
{
    Q_OBJECT

public:
    // destructive: the trash bin's red instead of the accent.
    SidebarNavItem(NoteProvider &notes, const QString &glyph, const QString &viewId, bool destructive,
                   QWidget *parent);

    // Without an accepts rule the item takes no drops.
    void setAccepts(std::function<bool(const Note &)> accepts) { m_accepts = std::move(accepts); }
    void setOnDrop(std::function<void(const Note &)> onDrop) { m_onDrop = std::move(onDrop); }
    // Updates what is shown; repaints only when something changed.
    // A count below zero is not known yet (the collection is loading) and is not shown.
    void setData(int count, bool selected, const QString &label, quint32 accent);

    const QString &viewId() const { return m_viewId; }
    int count() const { return m_count; }
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }
    QColor highlightColor() const;

protected:
    bool acceptsNote(const Note &note) const override;
    void dropNote(const Note &note) override;
    void stateChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_glyph;
    QString m_viewId;
    bool m_destructive;
    std::function<bool(const Note &)> m_accepts;
    std::function<void(const Note &)> m_onDrop;
    int m_count = -1;
    bool m_selected = false;
    QString m_label;
    QColor m_accent;
};

} // namespace qb
