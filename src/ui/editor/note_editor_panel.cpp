#include "ui/editor/note_editor_panel.h"

#include "ui/shell/app_stores.h"

#include <QPainter>

namespace qb {

NoteEditorPanel::NoteEditorPanel(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("noteEditorPanel"));
    setFocusPolicy(Qt::ClickFocus);
}

void NoteEditorPanel::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    update();
}

void NoteEditorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
}

} // namespace qb
