#pragma once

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
    bool isClearButtonVisible() const;

Q_SIGNALS:
    // Every change of the text by the user, with the whole new text.
    void textEdited(const QString &text);
    // After the clear button emptied the field.
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeProvider &m_theme;
    QLineEdit *m_edit = nullptr;
    TesselIconButton *m_clearButton = nullptr;
};

} // namespace qb
