#pragma once

#include "core/model/note.h"
#include "ui/theme/tessel_theme.h"

#include <QWidget>

class QLabel;

namespace qb {

class LocaleProvider;
class NoteProvider;

// The editor's bottom line: word and character counts, the save state and the time of the
// note's last change.
class EditorStatusBar : public QWidget
{
    Q_OBJECT

public:
    EditorStatusBar(NoteProvider &notes, LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(EditorStatusBar)

    // Redraws from the note and the store's save state.
    void setNote(const Note &note);
    void applyTheme(const ThemeData &theme);
    void refreshSaveStatus();

    // "Updated " and the time in the editor's date pattern ("Mar 5, 2025  14:07").
    static QString updatedText(const Timestamp &time);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Shows the counts in a label of fixed size, widened when a count needs more room: a
    // key press then repaints the label without laying out the editor column again.
    void _setCountsText(const QString &text);

    NoteProvider &m_notes;
    LocaleProvider &m_locale;
    ThemeData m_theme;
    // The content whose word count is shown: counting 1 MB on every status change would
    // cost more than the rest of a keystroke.
    QString m_countedContent;
    QLabel *m_counts = nullptr;
    QWidget *m_dot = nullptr;
    QLabel *m_saveText = nullptr;
    QLabel *m_updated = nullptr;
};

} // namespace qb
