#include "core/markdown/markdown_source.h"

#include <QTest>

using namespace qb::markdown;

class TestMarkdownSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void processLineBreaks_data();
    void processLineBreaks();
    void toggleTaskAtIndex_data();
    void toggleTaskAtIndex();
};

void TestMarkdownSource::processLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text stays empty") << QString() << QString();
    QTest::newRow("two plain lines both end in a hard break")
        << QStringLiteral("line one\nline two") << QStringLiteral("line one  \nline two  ");
    QTest::newRow("numbered markers with dot or parenthesis get nothing")
        << QStringLiteral("1) item\n12. item") << QStringLiteral("1) item\n12. item");
    QTest::newRow("a dash without a space is plain text")
        << QStringLiteral("-item") << QStringLiteral("-item  ");
    QTest::newRow("list, quote, heading, tag and rule lines stay")
        << QStringLiteral("- a\n* b\n+ c\n> q\n#tag\n---\n***")
        << QStringLiteral("- a\n* b\n+ c\n> q\n#tag\n---\n***");
    QTest::newRow("a tilde fence closed by backticks protects its lines, then appending resumes")
        << QStringLiteral("~~~\ncode\n```\nafter") << QStringLiteral("~~~\ncode\n```\nafter  ");
    QTest::newRow("an indented fence still counts")
        << QStringLiteral("  ```js\nx\n  ```") << QStringLiteral("  ```js\nx\n  ```");
    QTest::newRow("two trailing spaces stay, one gets two more")
        << QStringLiteral("a  \nb ") << QStringLiteral("a  \nb   ");
    QTest::newRow("blank and white-space lines stay, the final line feed is kept")
        << QStringLiteral("a\n\n   \n") << QStringLiteral("a  \n\n   \n");
    QTest::newRow("a carriage return stays part of its line")
        << QStringLiteral("a\r\nb") << QStringLiteral("a\r  \nb  ");
    QTest::newRow("a byte order mark counts as leading white space")
        << QStringLiteral("\uFEFF# title") << QStringLiteral("\uFEFF# title");
    QTest::newRow("Japanese text is a plain line")
        << QStringLiteral("日本語の文") << QStringLiteral("日本語の文  ");
}

void TestMarkdownSource::processLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(qb::markdown::processLineBreaks(text), expected);
}

void TestMarkdownSource::toggleTaskAtIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    const QString fenced = QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [x] c");
    QTest::newRow("fenced task lines are not counted")
        << fenced << 1 << QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [ ] c");
    QTest::newRow("the first box ticks the first line only")
        << fenced << 0 << QStringLiteral("- [x] a\n```\n- [ ] b\n```\n  * [x] c");
    QTest::newRow("a capital X unticks") << QStringLiteral("- [X] done") << 0 << QStringLiteral("- [ ] done");
    QTest::newRow("plus bullet with a tab and the rest of the line kept")
        << QStringLiteral("\t+\t[ ] a ] [x] b") << 0 << QStringLiteral("\t+\t[x] a ] [x] b");
    QTest::newRow("a number past the last task leaves the text")
        << QStringLiteral("- [ ] a") << 1 << QStringLiteral("- [ ] a");
    QTest::newRow("a negative number leaves the text")
        << QStringLiteral("- [ ] a") << -1 << QStringLiteral("- [ ] a");
    QTest::newRow("numbered and quoted tasks are not task lines")
        << QStringLiteral("1. [ ] n\n> - [ ] q\n- [ ] real") << 0
        << QStringLiteral("1. [ ] n\n> - [ ] q\n- [x] real");
    QTest::newRow("a mark other than space or x is no task")
        << QStringLiteral("- [y] no\n- [ ] yes") << 0 << QStringLiteral("- [y] no\n- [x] yes");
    QTest::newRow("carriage returns and other lines survive")
        << QStringLiteral("intro\r\n- [ ] a\r\n") << 0 << QStringLiteral("intro\r\n- [x] a\r\n");
    QTest::newRow("tilde fence hides tasks until any fence line")
        << QStringLiteral("~~~\n- [ ] x\n```\n- [ ] y") << 0 << QStringLiteral("~~~\n- [ ] x\n```\n- [x] y");
}

void TestMarkdownSource::toggleTaskAtIndex()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(qb::markdown::toggleTaskAtIndex(text, index), expected);
}

QTEST_GUILESS_MAIN(TestMarkdownSource)
#include "test_markdown_source.moc"
