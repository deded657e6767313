/*
 * Fills the themed dialog with a wrapped plain-text message, a cancel button and a confirm button.
 * restyle extends the base styling with the message's font and colour and the two button styles;
 * it is called once here, before the focus is set.
 */
#include "ui/dialogs/confirm_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

ConfirmDialog::ConfirmDialog(ThemeProvider &theme, const QString &title, const QString &message,
                             const QString &cancelText, const QString &confirmText, bool destructive,
                             QWidget *parent)
    : ThemedDialog(theme, parent), m_destructive(destructive)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setTitleText(title);

    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("confirmMessage"));
    // Plain text, so any markup characters in the message are shown as written.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(contentWidth);
    content()->addWidget(m_message);

    m_cancel = addButton(QStringLiteral("confirmCancelButton"));
    m_cancel->setText(cancelText);
    m_confirm = addButton(QStringLiteral("confirmButton"));
    m_confirm->setText(confirmText);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // confirmed is emitted before accept, so its handlers run while the dialog is still open.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        Q_EMIT confirmed();
        accept();
    });

    restyle(this->theme());
    // The safe choice has the focus, so Enter or Space alone never destroys anything.
    m_cancel->setFocus();
}

QString ConfirmDialog::message() const
{
    return m_message->text();
}

void ConfirmDialog::restyle(const ThemeData &theme)
{
    ThemedDialog::restyle(theme);
    m_message->setFont(theme.bodyMedium.font());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, theme.textSecondary);
    m_message->setPalette(palette);
    m_cancel->setStyleSheet(secondaryButtonStyle(theme));
    // A destructive dialog fills the confirm button with destructiveColor; otherwise it uses the
    // theme's primary colour.
    m_confirm->setStyleSheet(
        filledButtonStyle(m_destructive ? QColor::fromRgba(destructiveColor) : theme.primary));
}

} // namespace qb
