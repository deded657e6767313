#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace qb {

class TesselIconButton;
class ThemeProvider;

// The search field: 34 px high, radius 6, a search symbol, a borderless line edit with a
// placeholder, and a clear button shown while the text is not empty. The clear button
// empties the field, emits textEdited("") and then cleared().
class TesselSearchInput : public QWidget
{
    Q_OBJECT

public:
    TesselSearchInput(ThemeProvider &theme, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setHintText(const QString &hint);
    QString hintText() const { return m_hint; }
    bool isClearButtonVisible() const;
    // The colours drawn with the current brightness.
    QColor fillColor() const;
    QColor borderColor() const;
    QColor symbolColor() const;

Q_SIGNALS:
    // Every change of the text by the user, with the whole new text.
    void textEdited(const QString &text);
    // After the clear button emptied the field.
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();
    void clearText();

    ThemeProvider &m_theme;
    QString m_hint;
    QLineEdit *m_edit = nullptr;
    TesselIconButton *m_clearButton = nullptr;
};

} // namespace qb
