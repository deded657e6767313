#pragma once

#include "ui/dialogs/themed_dialog.h"

class QLabel;
class QPushButton;

namespace qb {

// Asks the user to confirm an action: a title, a message, a cancel button and a confirm
// button (white on the red accent when destructive, on the accent otherwise). confirmed()
// fires when the confirm button is clicked, just before the dialog closes as accepted;
// Cancel and Escape close it as rejected. Modal; deletes itself when closed.
class ConfirmDialog : public ThemedDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 340;
    static constexpr QRgb destructiveColor = 0xFFFF5252;

    ConfirmDialog(ThemeProvider &theme, const QString &title, const QString &message,
                  const QString &cancelText, const QString &confirmText, bool destructive = true,
                  QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QString message() const;

Q_SIGNALS:
    void confirmed();

protected:
    void restyle(const ThemeData &theme) override;

private:
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    bool m_destructive;
};

} // namespace qb
