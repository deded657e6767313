#pragma once

#include "ui/theme/tessel_theme.h"

#include <QColor>
#include <QDialog>
#include <QTimer>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qb {

class ThemeProvider;

// A small rotating arc shown while a dialog waits for a result.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_angle = 0;
    QTimer m_timer;
};

// A modal dialog panel in the theme's dialog colours (radius 10, 1 px border): a bold
// title, the content, and a row of buttons at the bottom right. Escape dismisses it, it
// follows the theme while open and deletes itself when closed. The accessible name is the
// window title.
class ThemedDialog : public QDialog
{
    Q_OBJECT

public:
    ThemedDialog(ThemeProvider &theme, QWidget *parent);
    Q_DISABLE_COPY_MOVE(ThemedDialog)

    // Busy: the buttons are disabled and a spinner turns beside them; submits wait.
    bool isBusy() const { return m_busy; }

protected:
    // The column between title and buttons.
    QVBoxLayout *content() const { return m_content; }
    QHBoxLayout *titleRow() const { return m_titleRow; }
    QLabel *titleLabel() const { return m_title; }
    void setTitleText(const QString &text);
    // A button in the bottom row, left to right in the order of the calls.
    QPushButton *addButton(const QString &objectName);
    void setBusy(bool busy);
    const ThemeData &theme() const { return m_themeData; }
    ThemeProvider &themeStore() const { return m_theme; }
    // Called once at the end of the subclass constructor and on each theme change.
    virtual void restyle(const ThemeData &theme);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Style sheets of the two kinds of buttons.
    static QString secondaryButtonStyle(const ThemeData &theme);
    static QString filledButtonStyle(const QColor &color);
    // The outlined text field look shared by the dialogs' fields.
    static QString fieldStyle(const ThemeData &theme, const QColor &focusColor);
    // A label's text colour, set by style sheet: the dialogs' style sheets override a palette.
    static void setTextColor(QWidget *widget, const QColor &color);

private:
    ThemeProvider &m_theme;
    // Built once per theme change, not on every paint.
    ThemeData m_themeData;
    QHBoxLayout *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    BusySpinner *m_spinner = nullptr;
    QList<QPushButton *> m_buttonList;
    bool m_busy = false;
};

} // namespace qb
