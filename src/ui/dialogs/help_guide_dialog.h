#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qb {

class LocaleProvider;
class TesselIconButton;
class ThemeProvider;

// The built-in user guide: four tabs of guide cards in English or Japanese. Shown over the
// main window through DialogBackdrop (which closes it on a click outside or Escape); closes
// by its cross and its Close button too, and deletes itself when closed.
class HelpGuideDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 580;
    static constexpr int panelHeight = 520;
    static constexpr int cornerRadius = 12;

    HelpGuideDialog(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(HelpGuideDialog)

    QTabWidget *tabs() const { return m_tabs; }
    QWidget *panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct CardLabels
    {
        QLabel *symbol = nullptr;
        QLabel *title = nullptr;
        QLabel *text = nullptr;
    };

    void retranslate();
    void restyle();

    ThemeProvider &m_theme;
    LocaleProvider &m_locale;
    QWidget *m_panel = nullptr;
    QLabel *m_headerSymbol = nullptr;
    QLabel *m_title = nullptr;
    TesselIconButton *m_closeCross = nullptr;
    QTabWidget *m_tabs = nullptr;
    QList<CardLabels> m_cards;
    QPushButton *m_closeButton = nullptr;
};

} // namespace qb
