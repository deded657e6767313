#pragma once

#include "ui/theme/tessel_theme.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace qb {

class LocaleProvider;

// The red-tinted strip over a note in the trash, with its restore and delete buttons.
class TrashBanner : public QWidget
{
    Q_OBJECT

public:
    explicit TrashBanner(LocaleProvider &locale, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TrashBanner)

    void applyTheme(const ThemeData &theme);
    void retranslate();

Q_SIGNALS:
    void restoreRequested();
    void deletePermanentlyRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LocaleProvider &m_locale;
    ThemeData m_theme;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_deletePermanently = nullptr;
};

} // namespace qb
