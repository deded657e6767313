#pragma once

#include "ui/theme/tessel_theme.h"

#include <QDialog>

namespace qb {

class LocaleProvider;
class ThemeProvider;

// Asks for the format of a single-note export: Markdown, plain text or an HTML page.
// Modal and frameless over its window; closes on a choice, Cancel or Escape and deletes
// itself when closed.
class ExportNoteDialog : public QDialog
{
    Q_OBJECT

public:
    ExportNoteDialog(const ThemeProvider &theme, LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ExportNoteDialog)

Q_SIGNALS:
    // "md", "txt" or "html"; emitted after the dialog has closed.
    void formatChosen(const QString &format);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The theme when the dialog opened; it is short-lived and does not follow changes.
    ThemeData m_data;
};

} // namespace qb
