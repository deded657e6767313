#pragma once

#include "ui/dialogs/themed_dialog.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace qb {

class LocaleProvider;

// What the folder edit dialog hands to its save action.
struct FolderEditResult
{
    QString name;     // trimmed, never empty
    QString iconName; // one of the icon choices, or the initial value
    quint32 colorValue = 0;
    bool isProtected = false;
    // Only when protected: the password field's text, trimmed (possibly empty).
    std::optional<QString> password;
};

// Start values of the dialog; absent values take the defaults of a new folder.
struct FolderEditInit
{
    std::optional<QString> name;
    std::optional<QString> iconName;
    std::optional<quint32> colorValue;
    std::optional<bool> isProtected;
};

// Creates or edits a folder: name, one of eight icons, one of eight colours and password
// protection. It does not touch the store: its save action receives the result and
// answers, possibly later, whether it was stored. Meanwhile the dialog is busy; on true it
// closes, on false it shows an error and stays open. Modal; deletes itself when closed.
class FolderEditDialog : public ThemedDialog
{
    Q_OBJECT

public:
    using SaveAction = std::function<QFuture<bool>(const FolderEditResult &)>;

    static constexpr int contentWidth = 320;
    static constexpr quint32 defaultColor = 0xFF5E6AD2;
    // The offered icons and colours, in the order shown.
    static const QList<QString> &iconChoices();
    static const QList<quint32> &colorChoices();

    FolderEditDialog(ThemeProvider &theme, LocaleProvider &locale, const FolderEditInit &init,
                     const QString &title, const QString &confirmLabel, SaveAction onSave,
                     QWidget *parent = nullptr);

    QString selectedIcon() const { return m_selectedIcon; }
    quint32 selectedColor() const { return m_selectedColor; }
    bool isProtected() const { return m_isProtected; }

protected:
    void restyle(const ThemeData &theme) override;
    void showEvent(QShowEvent *event) override;

private:
    void _save();
    void _selectIcon(const QString &name);
    void _selectColor(quint32 color);
    void _setProtected(bool on);
    void _showSaveError();
    void _fitToWindow();

    LocaleProvider &m_locale;
    SaveAction m_onSave;
    QString m_selectedIcon;
    quint32 m_selectedColor;
    bool m_isProtected;

    QScrollArea *m_scroll = nullptr;
    QLineEdit *m_nameField = nullptr;
    QList<QAbstractButton *> m_iconButtons;
    QList<QAbstractButton *> m_colorButtons;
    QLabel *m_protectionIcon = nullptr;
    QLabel *m_protectionLabel = nullptr;
    QAbstractButton *m_protectionSwitch = nullptr;
    QLabel *m_privacyNote = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLabel *m_errorLabel = nullptr;
    QList<QLabel *> m_captions;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace qb
