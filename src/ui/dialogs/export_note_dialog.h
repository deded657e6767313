#pragma once

#include "ui/dialogs/themed_dialog.h"

#include <QList>

class QLabel;
class QPushButton;

namespace qb {

class LocaleProvider;

// Asks for the format of a single-note export: Markdown, plain text or an HTML page.
// Closes on a choice, Cancel or Escape and deletes itself when closed.
class ExportNoteDialog : public ThemedDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;

    ExportNoteDialog(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ExportNoteDialog)

    // The name of a format the dialog offers ("md" -> "Markdown"), as its choices show it.
    static QString formatName(const QString &format);

Q_SIGNALS:
    // "md", "txt" or "html"; emitted once the dialog has closed.
    void formatChosen(const QString &format);

protected:
    void restyle(const ThemeData &theme) override;

private:
    ThemeData m_data; // what the choice tiles paint with
    QLabel *m_shareIcon = nullptr;
    QList<QWidget *> m_tiles;
    QPushButton *m_cancel = nullptr;
};

} // namespace qb
