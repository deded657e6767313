#include "ui/notelist/note_list_panel.h"

#include "ui/shell/app_stores.h"

#include <QPainter>

namespace qb {

NoteListPanel::NoteListPanel(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("noteListPanel"));
    setFocusPolicy(Qt::ClickFocus);
}

void NoteListPanel::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    update();
}

void NoteListPanel::focusSearch()
{
    setFocus(Qt::ShortcutFocusReason);
}

void NoteListPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), m_theme.border);
}

} // namespace qb
