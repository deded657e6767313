#pragma once

#include "core/state/theme_provider.h"
#include "qb_test/storage_fixture.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <memory>

namespace qb::test {

// A theme store on temporary storage and a window to hold the component under test.
struct ComponentFixture
{
    ComponentFixture() : theme(*storage.context) { window.resize(360, 120); }

    void setDark(bool dark)
    {
        if (theme.isDark() != dark)
            theme.toggleTheme();
    }

    StorageFixture storage;
    ThemeProvider theme;
    QWidget window;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace qb::test
