/*
 * Asks for a folder's password and unlocks the folder through NoteProvider. Unlock and Return in
 * the field both go to _handleUnlock, which marks the dialog busy and waits on unlockFolder's
 * future. _unlockFinished then either selects the folder and accepts, or shows the error and
 * restyles. restyle also sets every localised text, so it reruns at construction, on each locale
 * change and after a failed attempt.
 */
#include "ui/dialogs/password_unlock_dialog.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "ui/theme/icons.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

PasswordUnlockDialog::PasswordUnlockDialog(ThemeProvider &theme, LocaleProvider &locale, NoteProvider &notes,
                                           Folder folder, QWidget *parent)
    : ThemedDialog(theme, parent), m_locale(locale), m_notes(notes), m_folder(std::move(folder))
{
    setObjectName(QStringLiteral("passwordUnlockDialog"));

    m_lockIcon = icons::label(u"lock_rounded", 18, this);
    m_lockIcon->setFixedSize(20, 20);
    titleRow()->insertWidget(0, m_lockIcon);
    // A fixed width gives restyle a known width to elide the title against.
    titleLabel()->setFixedWidth(contentWidth - 28);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("unlockNotice"));
    m_notice->setWordWrap(true);
    content()->addWidget(m_notice);

    m_passwordField = new QLineEdit(this);
    m_passwordField->setObjectName(QStringLiteral("unlockPasswordField"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setFixedWidth(contentWidth);
    content()->addWidget(m_passwordField);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("unlockError"));
    // The label starts hidden and is shown only after a failed attempt.
    m_errorLabel->hide();
    content()->addWidget(m_errorLabel);

    m_cancel = addButton(QStringLiteral("unlockCancel"));
    m_unlock = addButton(QStringLiteral("unlockButton"));

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_unlock, &QPushButton::clicked, this, &PasswordUnlockDialog::_handleUnlock);
    connect(m_passwordField, &QLineEdit::returnPressed, this, &PasswordUnlockDialog::_handleUnlock);
    connect(&m_locale, &LocaleProvider::changed, this, [this] { restyle(this->theme()); });

    restyle(this->theme());
    m_passwordField->setFocus();
}

void PasswordUnlockDialog::_handleUnlock()
{
    // While a request is in flight, further clicks and Return presses are ignored, so only one
    // unlockFolder call runs at a time.
    if (isBusy())
        return;
    // Busy stays set until _unlockFinished, which runs on success, on failure and on cancellation
    // alike, since a cancelled future counts as a wrong password.
    setBusy(true);
    // Exactly as typed: white space at the ends is part of the password.
    m_notes.unlockFolder(m_folder.id(), m_passwordField->text())
        .then(this, [this](bool unlocked) { _unlockFinished(unlocked); })
        .onCanceled(this, [this] { _unlockFinished(false); });
}

void PasswordUnlockDialog::_unlockFinished(bool unlocked)
{
    setBusy(false);
    if (unlocked) {
        // The folder is selected before the dialog closes as accepted.
        m_notes.selectFolder(m_folder.id());
        accept();
        return;
    }
    // The flag is never cleared, so every later restyle, such as one after a locale change, keeps
    // the error-coloured field border.
    m_hasError = true;
    m_errorLabel->show();
    restyle(theme());
    m_passwordField->setFocus();
}

void PasswordUnlockDialog::restyle(const ThemeData &theme)
{
    ThemedDialog::restyle(theme);
    const QColor folderColor = QColor::fromRgba(m_folder.colorValue());
    const QString title = m_locale.unlockFolderTitle() + QStringLiteral(": ") + m_folder.name();
    setWindowTitle(title);
    const QFontMetrics metrics(titleLabel()->font());
    // The title is elided to the label's fixed width, and the tooltip keeps the full "title:
    // folder name" text.
    titleLabel()->setText(metrics.elidedText(title, Qt::ElideRight, titleLabel()->width()));
    titleLabel()->setToolTip(title);
    setTextColor(m_lockIcon, folderColor);

    m_notice->setText(m_locale.folderLockedNotice());
    m_notice->setFont(theme.bodySmall.font());
    setTextColor(m_notice, QColor::fromRgba(theme.dark ? 0xFF9CA3AF : 0xFF4B5563));

    m_passwordField->setPlaceholderText(m_locale.enterPasswordHint());
    m_passwordField->setAccessibleName(m_locale.enterPasswordHint());
    m_passwordField->setFont(theme.bodyLarge.font());
    m_passwordField->setStyleSheet(fieldStyle(theme, m_hasError ? theme.error : folderColor));
    // Existing actions are removed first, or each restyle would add another key icon to the field.
    for (QAction *action : m_passwordField->actions())
        m_passwordField->removeAction(action);
    m_passwordField->addAction(icons::icon(u"key_rounded", theme.textTertiary, 16),
                               QLineEdit::LeadingPosition);

    m_errorLabel->setText(m_locale.incorrectPasswordError());
    m_errorLabel->setFont(theme.bodySmall.font());
    setTextColor(m_errorLabel, theme.error);

    m_cancel->setText(m_locale.cancelBtn());
    m_cancel->setStyleSheet(secondaryButtonStyle(theme));
    m_unlock->setText(m_locale.unlockFolderBtn());
    m_unlock->setIcon(icons::icon(u"lock_open_rounded", Qt::white, 16));
    m_unlock->setStyleSheet(filledButtonStyle(folderColor));
}

} // namespace qb
