#pragma once

#include "ui/theme/tessel_theme.h"

#include <QList>
#include <QWidget>

class QFrame;

namespace qb {

class NoteEditorBody;
class TesselIconButton;
class ThemeProvider;

// The formatting toolbar of edit mode. Its buttons act on click only: no key is bound to
// them (Ctrl+B stays the screen's zen-mode shortcut).
class FormattingToolbar : public QWidget
{
    Q_OBJECT

public:
    FormattingToolbar(ThemeProvider &theme, NoteEditorBody &editor, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FormattingToolbar)

    void applyTheme(const ThemeData &theme);

private:
    QList<TesselIconButton *> m_accentButtons;
    QList<QFrame *> m_separators;
};

} // namespace qb
