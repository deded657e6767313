/*
 * Tests how ThemeProvider loads a saved theme, toggles it and holds an accent colour, using a
 * temporary storage fixture. The provider starts dark, and only the exact texts "light" or "dark"
 * in the file change that and emit changed. Toggles notify at once, while their writes are checked
 * only after settle and must land in call order. The accent colour lives only in memory and is
 * back to its default after a restart.
 */
#include "core/state/theme_provider.h"

#include "qb_test/storage_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

using qb::test::readFile;

// The default fixture uses portable storage, so the theme file is read and written in its portable
// folder.
QString themeFile(const test::StorageFixture &fixture)
{
    return fixture.portableDir() + QStringLiteral("/quillbay_theme.json");
}

} // namespace

class TestThemeProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void toggleNotifiesAndSavesInOrder();
    void accentColorIsNeverSaved();
};

// A recognised saved theme emits once even when it is dark, matching the starting value; anything
// else stays dark without a signal.
void TestThemeProvider::load_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<ThemeMode>("expected");
    QTest::addColumn<int>("notifications");

    QTest::newRow("a saved light theme switches to light")
        << QByteArray(R"({"themeMode":"light"})") << ThemeMode::light << 1;
    QTest::newRow("a saved dark theme notifies too")
        << QByteArray(R"({"themeMode":"dark"})") << ThemeMode::dark << 1;
    QTest::newRow("light with a capital L keeps dark quietly")
        << QByteArray(R"({"themeMode":"Light"})") << ThemeMode::dark << 0;
    QTest::newRow("a number keeps dark quietly") << QByteArray(R"({"themeMode":5})") << ThemeMode::dark << 0;
    QTest::newRow("no theme file keeps dark quietly") << QByteArray() << ThemeMode::dark << 0;
}

void TestThemeProvider::load()
{
    QFETCH(QByteArray, file);
    QFETCH(ThemeMode, expected);
    QFETCH(int, notifications);

    test::StorageFixture fixture;
    if (!file.isEmpty()) {
        QDir().mkpath(fixture.portableDir());
        QFile out(themeFile(fixture));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // Constructed after the file is written so its load can see it.
    ThemeProvider theme(*fixture.context);
    QSignalSpy changed(&theme, &ThemeProvider::changed);
    QCOMPARE(theme.themeMode(), ThemeMode::dark); // the first frame is always dark
    settle(fixture);
    QCOMPARE(theme.themeMode(), expected);
    QCOMPARE(changed.size(), notifications);
    QCOMPARE(theme.accentColor(), defaultAccentColor);
}

void TestThemeProvider::toggleNotifiesAndSavesInOrder()
{
    test::StorageFixture fixture;
    ThemeProvider theme(*fixture.context);
    settle(fixture);
    QSignalSpy changed(&theme, &ThemeProvider::changed);

    // The toggle and its notification happen immediately, but the file is read only after settle,
    // since the write completes later.
    theme.toggleTheme();
    QVERIFY(!theme.isDark());
    QCOMPARE(changed.size(), 1);
    settle(fixture);
    QCOMPARE(readFile(themeFile(fixture)), QByteArray(R"({"themeMode":"light"})"));

    // Quick toggles reach the file in the order they were made.
    theme.toggleTheme();
    // From light the three toggles go dark, light, dark, so a file reading dark shows the last
    // write landed last.
    theme.toggleTheme();
    theme.toggleTheme();
    // One earlier toggle plus these three gives four.
    QCOMPARE(changed.size(), 4);
    settle(fixture);
    QCOMPARE(readFile(themeFile(fixture)), QByteArray(R"({"themeMode":"dark"})"));
}

void TestThemeProvider::accentColorIsNeverSaved()
{
    test::StorageFixture fixture;
    {
        ThemeProvider theme(*fixture.context);
        settle(fixture);
        QSignalSpy changed(&theme, &ThemeProvider::changed);
        theme.setAccentColor(0xFFFF5252);
        // Setting the colour already in effect is a no-op, so the count stays at one.
        theme.setAccentColor(0xFFFF5252);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(theme.accentColor(), 0xFFFF5252u);
        settle(fixture);
    }
    // The provider has been destroyed and settled, yet no theme file exists, so the colour was
    // never written.
    QVERIFY(!QFile::exists(themeFile(fixture)));
    ThemeProvider restarted(*fixture.context);
    settle(fixture);
    QCOMPARE(restarted.accentColor(), defaultAccentColor);
}

QTEST_GUILESS_MAIN(TestThemeProvider)
#include "test_theme_provider.moc"
