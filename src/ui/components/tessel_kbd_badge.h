#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qb {

class ThemeProvider;

// A key or key combination drawn as a keyboard key: radius 4, 1 px border, monospaced 10 px
// semi-bold label.
class TesselKbdBadge : public QWidget
{
    Q_OBJECT

public:
    TesselKbdBadge(ThemeProvider &theme, const QString &label, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    void setLabel(const QString &label);
    // The colours drawn with the current brightness.
    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeProvider &m_theme;
    QString m_label;
};

} // namespace qb
