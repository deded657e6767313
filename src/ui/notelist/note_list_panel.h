#pragma once

#include "ui/theme/tessel_theme.h"

#include <QWidget>

namespace qb {

class AppStores;

// The middle column: the notes of the current view. For now only its background and the
// line on its right edge.
class NoteListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit NoteListPanel(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteListPanel)

    void applyTheme(const ThemeData &theme);
    // Moves the keyboard focus to the search field (the column itself until it has one).
    void focusSearch();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[maybe_unused]] AppStores &m_stores; // read by the column once it has content
    ThemeData m_theme;
};

} // namespace qb
