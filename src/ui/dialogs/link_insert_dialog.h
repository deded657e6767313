#pragma once

#include "ui/dialogs/themed_dialog.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace qb {

class FileDialogs;

// Asks for a link: a display text and a target (typed, "https://", or a file or folder
// picked through the file dialogs as a file URI). "Insert Link" closes it with the
// Markdown link; Cancel, Escape or an outside click close it with nothing. Enter in a
// field does not submit. Deletes itself when closed.
class LinkInsertDialog : public ThemedDialog
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 480;

    LinkInsertDialog(ThemeProvider &theme, FileDialogs &dialogs, const QString &initialText,
                     QWidget *parent = nullptr);

    // "[label](target)" from the trimmed texts (label falls back to the target); nothing
    // when the target is empty.
    static std::optional<QString> linkMarkdown(const QString &displayText, const QString &targetText);

    // The link the dialog closed with; nothing while open, when cancelled or when empty.
    const std::optional<QString> &result() const { return m_result; }

    QLineEdit *displayField() const { return m_text; }
    QLineEdit *targetField() const { return m_target; }

    void submit();
    void pickFile();
    void pickFolder();
    void useWebUrl();

Q_SIGNALS:
    // Emitted once with the Markdown link just before the dialog closes as accepted.
    void linkChosen(const QString &markdown);

protected:
    void restyle(const ThemeData &theme) override;

private:
    void takePickedPath(const QString &path);

    FileDialogs &m_dialogs;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_target = nullptr;
    QList<QPushButton *> m_sourceButtons;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_insert = nullptr;
    QList<class QLabel *> m_labels;
    std::optional<QString> m_result;
};

} // namespace qb
