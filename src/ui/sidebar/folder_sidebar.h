#pragma once

#include "ui/theme/tessel_theme.h"

#include <QWidget>

namespace qb {

class AppStores;

// The left column: the fixed views and the folders. For now only its background and the
// line on its right edge.
class FolderSidebar : public QWidget
{
    Q_OBJECT

public:
    explicit FolderSidebar(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FolderSidebar)

    void applyTheme(const ThemeData &theme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[maybe_unused]] AppStores &m_stores; // read by the column once it has content
    ThemeData m_theme;
};

} // namespace qb
