/*
 * Tests TesselSearchInput: the clear button shows only while there is text, textEdited fires only
 * when the user types, clearing reports in a fixed order, the hint and fixed height are applied,
 * focus passes to the inner line edit, and colours follow the theme. init builds a fresh fixture
 * with the input at (10,10), 300×34, and logs every textEdited as "edited:<text>" and every
 * cleared as "cleared" in m_log, in arrival order. Tests reach the inner QLineEdit and the clear
 * button through lineEdit() or by object name.
 */
#include "ui/components/tessel_search_input.h"

#include "component_fixture.h"
#include "ui/components/tessel_icon_button.h"

#include <QLineEdit>
#include <QTest>

using namespace qb;

class TestTesselSearchInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clearButtonShownOnlyWithText_data();
    void clearButtonShownOnlyWithText();
    void typingReportsTheWholeText();
    void clearButtonEmptiesThenReportsThenClears();
    void hintAndHeight();
    void themeSwitchRecolours();

private:
    std::unique_ptr<test::ComponentFixture> m_fixture;
    TesselSearchInput *m_input = nullptr;
    QStringList m_log; // textEdited and cleared, in the order they came
};

void TestTesselSearchInput::init()
{
    m_fixture = std::make_unique<test::ComponentFixture>();
    m_input = new TesselSearchInput(m_fixture->theme, &m_fixture->window);
    m_input->setGeometry(10, 10, 300, 34);
    // The test object outlives each fixture, so the log from the previous test is emptied; the old
    // connections went away with the old input.
    m_log.clear();
    connect(m_input, &TesselSearchInput::textEdited, this,
            [this](const QString &text) { m_log << QStringLiteral("edited:") + text; });
    connect(m_input, &TesselSearchInput::cleared, this, [this] { m_log << QStringLiteral("cleared"); });
    m_fixture->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window));
}

void TestTesselSearchInput::cleanup()
{
    m_fixture.reset();
}

void TestTesselSearchInput::clearButtonShownOnlyWithText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<bool>("shown");
    QTest::newRow("an empty field shows no clear button") << QString() << 0 << false;
    QTest::newRow("one typed character shows it") << QStringLiteral("a") << 0 << true;
    // Typing "ab" and erasing twice leaves the field empty, which hides the button again.
    QTest::newRow("erasing the last character hides it again") << QStringLiteral("ab") << 2 << false;
    QTest::newRow("erasing all but one keeps it") << QStringLiteral("ab") << 1 << true;
}

void TestTesselSearchInput::clearButtonShownOnlyWithText()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(bool, shown);

    auto *edit = m_input->findChild<QLineEdit *>(QStringLiteral("searchLineEdit"));
    QVERIFY(edit);
    // Typing an empty string sends no keys, which gives the empty-field row.
    QTest::keyClicks(edit, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);

    auto *clear = m_input->findChild<TesselIconButton *>(QStringLiteral("clearButton"));
    QVERIFY(clear);
    QCOMPARE(clear->isVisible(), shown);
    QCOMPARE(m_input->isClearButtonVisible(), shown);
}

void TestTesselSearchInput::typingReportsTheWholeText()
{
    m_input->setText(QStringLiteral("set by the caller"));
    // Text set by code emits no textEdited but still shows the clear button.
    QVERIFY(m_log.isEmpty());
    QVERIFY(m_input->isClearButtonVisible());

    // Emptying by code is silent too, so the log holds only what is typed next.
    m_input->setText(QString());
    QTest::keyClicks(m_input->lineEdit(), QStringLiteral("ab"));
    // One report per keystroke, each carrying the whole text so far.
    QCOMPARE(m_log, (QStringList{QStringLiteral("edited:a"), QStringLiteral("edited:ab")}));
}

void TestTesselSearchInput::clearButtonEmptiesThenReportsThenClears()
{
    QTest::keyClicks(m_input->lineEdit(), QStringLiteral("milk"));
    // Drops the reports from typing "milk", so only the clear action is logged.
    m_log.clear();

    auto *clear = m_input->findChild<TesselIconButton *>(QStringLiteral("clearButton"));
    QVERIFY(clear && clear->isVisible());
    // The field is already empty when the first report arrives.
    connect(m_input, &TesselSearchInput::textEdited, this,
            [this] { m_log << QStringLiteral("text was:") + m_input->text(); });
    // Hovering the button first lets the end of the test show that hover is dropped once the
    // button hides.
    QTest::mouseMove(clear);
    QTRY_VERIFY(clear->isHovered());
    QTest::mouseClick(clear, Qt::LeftButton);

    // Slots run in connection order: init's logger records "edited:" first, this later logger then
    // sees the empty field, and "cleared" comes last.
    QCOMPARE(m_log, (QStringList{QStringLiteral("edited:"), QStringLiteral("text was:"),
                                 QStringLiteral("cleared")}));
    QCOMPARE(m_input->text(), QString());
    QVERIFY(!clear->isVisible());

    // Shown again later away from the pointer, it is not left highlighted.
    QTest::mouseMove(&m_fixture->window, QPoint(1, 1));
    // Typing makes the clear button show again while the pointer is at (1,1), away from it.
    QTest::keyClicks(m_input->lineEdit(), QStringLiteral("x"));
    QVERIFY(clear->isVisible());
    QTRY_VERIFY(!clear->isHovered());
    // No hover fill is left over from before the button was hidden.
    QCOMPARE(clear->currentFillColor().alpha(), 0);
}

void TestTesselSearchInput::hintAndHeight()
{
    m_input->setHintText(QStringLiteral("Search notes..."));
    QCOMPARE(m_input->lineEdit()->placeholderText(), QStringLiteral("Search notes..."));
    QCOMPARE(m_input->height(), 34);
    QCOMPARE(m_input->minimumHeight(), 34);
    // Minimum and maximum are both 34, so the height is fixed, matching the 34 set in init.
    QCOMPARE(m_input->maximumHeight(), 34);

    // Focusing the component puts the caret in its line edit.
    m_fixture->window.activateWindow();
    m_input->setFocus();
    // Focus set on the component ends up in its line edit.
    QTRY_VERIFY(m_input->lineEdit()->hasFocus());
}

void TestTesselSearchInput::themeSwitchRecolours()
{
    // The dark theme is set before the first grab, whatever theme the fixture started in.
    m_fixture->setDark(true);
    const auto fillAtCentre = [this] {
        const QImage image = m_input->grab().toImage();
        // The centre of the empty field shows only the field's fill.
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    QCOMPARE(fillAtCentre(), QColor::fromRgba(0xFF131418));
    QCOMPARE(m_input->borderColor(), QColor::fromRgba(0xFF262831));
    QCOMPARE(m_input->symbolColor(), QColor::fromRgba(0xFF6B7280));

    test::PaintCounter paints(m_input);
    m_fixture->theme.toggleTheme();
    // The new colours are checked only after the input has repainted.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(fillAtCentre(), QColor(Qt::white));
    QCOMPARE(m_input->borderColor(), QColor::fromRgba(0xFFE2E4EA));
    QCOMPARE(m_input->symbolColor(), QColor::fromRgba(0xFF9CA3AF));
    // The inner line edit's palette text colour changes as well, not only the painted fill.
    QCOMPARE(m_input->lineEdit()->palette().color(QPalette::Text), QColor::fromRgba(0xFF111827));
}

QTEST_MAIN(TestTesselSearchInput)
#include "test_tessel_search_input.moc"
