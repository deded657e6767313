/*
 * Checks two static helpers of the image viewer with data-driven rows: sizeText, which formats a
 * byte count as kilobytes, and fileName, which takes the last part of a path or web address.
 */
#include "ui/dialogs/image_processor_dialog.h"

#include <QTest>

using namespace qb;

// The viewer's header texts; opening it from the preview is tested with the preview.
class TestImageProcessorDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeText_data();
    void sizeText();
    void fileName_data();
    void fileName();
};

void TestImageProcessorDialog::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("text");
    QTest::newRow("2048 bytes read 2.0 KB") << qint64(2048) << true << QStringLiteral("2.0 KB");
    // 1000 bytes is about 0.98 KB, which one decimal place rounds to 1.0.
    QTest::newRow("1000 bytes round to 1.0 KB") << qint64(1000) << true << QStringLiteral("1.0 KB");
    QTest::newRow("an empty file reads 0.0 KB") << qint64(0) << true << QStringLiteral("0.0 KB");
    // A missing file reads "0 KB" with no decimal, unlike the empty file above, so the exists flag
    // changes the format and not only the value.
    QTest::newRow("a missing file reads 0 KB") << qint64(0) << false << QStringLiteral("0 KB");
}

void TestImageProcessorDialog::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, text);
    QCOMPARE(ImageProcessorDialog::sizeText(bytes, exists), text);
}

void TestImageProcessorDialog::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("Windows path") << QStringLiteral("C:\\A\\b c.png") << QStringLiteral("b c.png");
    // Both backslash and slash count as separators, and the next row shows that a query string
    // stays part of the name.
    QTest::newRow("mixed separators") << QStringLiteral("C:\\A/x\\y/z.gif") << QStringLiteral("z.gif");
    QTest::newRow("web address") << QStringLiteral("https://e.test/p/q.png?s=1")
                                 << QStringLiteral("q.png?s=1");
}

void TestImageProcessorDialog::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ImageProcessorDialog::fileName(path), name);
}

QTEST_MAIN(TestImageProcessorDialog)
#include "test_image_processor_dialog.moc"
