/*
 * Checks the main window of a shared test::AppFixture: its frameless flag, title, size and minimum
 * size, centring, palette, and the cursor its edges show. Moving the pointer onto an edge or
 * corner must set an application override cursor of the matching resize shape. Moving the pointer
 * away from the edges must remove that override again.
 */
#include "app_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace qb;

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensWithItsOptions();
    void edgesShowTheResizeCursor_data();
    void edgesShowTheResizeCursor();

private:
    std::unique_ptr<test::AppFixture> m_app;
};

void TestMainWindow::initTestCase()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
}

void TestMainWindow::opensWithItsOptions()
{
    MainWindow *window = m_app->window();
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window->windowType(), Qt::Window); // a normal top-level window keeps its taskbar entry
    QCOMPARE(window->windowTitle(), QStringLiteral("QuillBay"));
    QVERIFY(!(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)));
    QCOMPARE(window->size(), QSize(1280, 800));
    QCOMPARE(window->minimumSize(), QSize(1000, 650));
    QCOMPARE(window->geometry().center(), window->screen()->availableGeometry().center());
    QCOMPARE(window->palette().color(QPalette::Window), QColor::fromRgba(0xFF0E0F12));

    // Asking for 600×400 is clamped to the minimum; the original 1280×800 is then restored, since
    // the next test uses the same window.
    window->resize(600, 400);
    QCOMPARE(window->size(), QSize(1000, 650));
    window->resize(1280, 800);
}

void TestMainWindow::edgesShowTheResizeCursor_data()
{
    QTest::addColumn<QPoint>("fromCorner"); // offset from the top-left (or, negative, bottom-right)
    QTest::addColumn<int>("cursor");        // -1: no resize cursor

    QTest::newRow("left edge") << QPoint(2, 300) << int(Qt::SizeHorCursor);
    QTest::newRow("right edge") << QPoint(-3, 300) << int(Qt::SizeHorCursor);
    QTest::newRow("top edge over the title bar") << QPoint(400, 1) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom edge") << QPoint(400, -2) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left corner") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left corner") << QPoint(1, -1) << int(Qt::SizeBDiagCursor);
    QTest::newRow("inside the band's inner border") << QPoint(7, 300) << -1;
    QTest::newRow("over the editor") << QPoint(900, 400) << -1;
}

void TestMainWindow::edgesShowTheResizeCursor()
{
    QFETCH(QPoint, fromCorner);
    QFETCH(int, cursor);
    MainWindow *window = m_app->window();
    // Negative offsets count from the right or bottom edge; at width 1280, an x offset of −3 gives
    // 1277.
    const QPoint pos(fromCorner.x() >= 0 ? fromCorner.x() : window->width() + fromCorner.x(),
                     fromCorner.y() >= 0 ? fromCorner.y() : window->height() + fromCorner.y());

    QTest::mouseMove(m_app->handle(), pos);

    const QCursor *shown = QGuiApplication::overrideCursor();
    // No override cursor is read as −1, the value the rows use for "no resize cursor".
    QCOMPARE(shown ? int(shown->shape()) : -1, cursor);

    // Leaving the band gives the pointer back to the widgets.
    QTest::mouseMove(m_app->handle(), QPoint(640, 400));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
