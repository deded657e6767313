#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace qb {

class ThemeProvider;

// The transient message bar floating above the bottom edge of its parent: one message at
// a time, for the given duration, with at most one action. A new message replaces the
// one being shown. A persistent message stays until the user dismisses it; a transient
// message shown meanwhile covers it for its duration, then it comes back.
class MessageBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    MessageBar(ThemeProvider &theme, QWidget *parent);

    void showMessage(const QString &text, std::chrono::milliseconds duration = defaultDuration);
    // With one action button (e.g. "Undo"); the callback runs once when it is clicked.
    void showMessage(const QString &text, const QString &actionText, std::function<void()> action,
                     std::chrono::milliseconds duration = defaultDuration);
    // Ends the transient message (the persistent one, if any, shows again).
    void clear();
    // Shows text until the user clicks the dismiss button; replaces an earlier persistent one.
    void showPersistentMessage(const QString &text);
    void dismissPersistentMessage();
    QString persistentText() const { return m_persistentText; }

    QString currentText() const;
    QString currentActionText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();
    // Shows text (hides the bar when empty) with its optional action and dismiss buttons.
    void present(const QString &text, const QString &actionText, bool dismissible);
    void reposition();

    ThemeProvider &m_theme;
    QLabel *m_label = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_dismissButton = nullptr;
    QString m_persistentText;
    std::function<void()> m_action;
    QTimer m_timer;
};

} // namespace qb
