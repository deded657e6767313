#pragma once

#include "core/model/note.h"
#include "ui/theme/tessel_theme.h"

#include <QWidget>

class QLabel;

namespace qb {

class LocaleProvider;
class NoteProvider;

// The editor's bottom line: word and character counts, the save state and the time of the
// note's last change. When the line is short of room the time drops its "Updated" word and
// then goes; the counts and then the save state are cut with an ellipsis. Nothing overlaps.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the texts by hand: a key press changes the counts and repaints this line
    // without laying out the editor column again.
    void _place();
    int _lineHeight() const;

    QString m_countsText;
    QString m_saveStatusText;
    QString m_updatedText;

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
