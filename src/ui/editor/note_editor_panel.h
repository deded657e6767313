#pragma once

#include "ui/theme/tessel_theme.h"

#include <QWidget>

namespace qb {

class AppStores;

// The right column: the editor of the selected note. For now only its background.
class NoteEditorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit NoteEditorPanel(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteEditorPanel)

    void applyTheme(const ThemeData &theme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[maybe_unused]] AppStores &m_stores; // read by the column once it has content
    ThemeData m_theme;
};

} // namespace qb
