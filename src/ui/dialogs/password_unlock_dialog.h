#pragma once

#include "core/model/folder.h"
#include "ui/dialogs/themed_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class LocaleProvider;
class NoteProvider;

// Asks for the password of a locked folder. The typed text is checked exactly as typed
// (white space included); while the check runs the dialog is busy. A correct password
// unlocks the folder, makes it the current view and closes the dialog as accepted; a wrong
// one shows an error that stays until an attempt succeeds. Cancel and Escape close it as
// rejected with nothing changed. Modal; deletes itself when closed.
class PasswordUnlockDialog : public ThemedDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 320;

    PasswordUnlockDialog(ThemeProvider &theme, LocaleProvider &locale, NoteProvider &notes, Folder folder,
                         QWidget *parent = nullptr);

    const Folder &folder() const { return m_folder; }
    bool hasError() const { return m_hasError; }

protected:
    void restyle(const ThemeData &theme) override;

private:
    void _handleUnlock();
    void _unlockFinished(bool unlocked);

    LocaleProvider &m_locale;
    NoteProvider &m_notes;
    Folder m_folder;
    bool m_hasError = false;

    QLabel *m_lockIcon = nullptr;
    QLabel *m_notice = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_unlock = nullptr;
};

} // namespace qb
