#include "ui/sidebar/folder_sidebar.h"

#include "ui/shell/app_stores.h"

#include <QPainter>

namespace qb {

FolderSidebar::FolderSidebar(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("folderSidebar"));
}

void FolderSidebar::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    update();
}

void FolderSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.bar);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), m_theme.border);
}

} // namespace qb
