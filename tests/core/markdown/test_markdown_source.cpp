/*
 * Table-driven QTest cases for four markdown source helpers: processLineBreaks, which adds a
 * two-space hard break to the end of plain lines but leaves list, quote, heading, tag, rule, blank
 * and fenced lines alone; toggleTaskAtIndex, which flips the n-th task box found outside fences;
 * taskIndexOfLine, which maps a line to that count; and toggleTaskOnLine, which flips the box on
 * one given line. Each _data slot fills a table of input and expected output. The slot of the same
 * name then fetches one row at a time and compares the helper's result with it, so a new case only
 * needs a new row.
 */
#include "core/markdown/markdown_source.h"

#include <QTest>

using namespace qb::markdown;

// QTest runs each private slot as a test. A slot named X_data runs first and supplies the rows for
// X.
class TestMarkdownSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void processLineBreaks_data();
    void processLineBreaks();
    void toggleTaskAtIndex_data();
    void toggleTaskAtIndex();
    void taskIndexOfLine_data();
    void taskIndexOfLine();
    void toggleTaskOnLine_data();
    void toggleTaskOnLine();
};

void TestMarkdownSource::processLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A null string gives back a null string. No line gets its two spaces.
    QTest::newRow("empty text stays empty") << QString() << QString();
    QTest::newRow("two plain lines both end in a hard break")
        << QStringLiteral("line one\nline two") << QStringLiteral("line one  \nline two  ");
    // Ordered-list markers count as list lines whether they end in "." or ")", and with more than
    // one digit.
    QTest::newRow("numbered markers with dot or parenthesis get nothing")
        << QStringLiteral("1) item\n12. item") << QStringLiteral("1) item\n12. item");
    QTest::newRow("a dash without a space is plain text")
        << QStringLiteral("-item") << QStringLiteral("-item  ");
    QTest::newRow("list, quote, heading, tag and rule lines stay")
        << QStringLiteral("- a\n* b\n+ c\n> q\n#tag\n---\n***")
        << QStringLiteral("- a\n* b\n+ c\n> q\n#tag\n---\n***");
    // The tildes open a fence and the backticks close it. Only the last line is outside and gets
    // its break.
    QTest::newRow("a tilde fence closed by backticks protects its lines, then appending resumes")
        << QStringLiteral("~~~\ncode\n```\nafter") << QStringLiteral("~~~\ncode\n```\nafter  ");
    QTest::newRow("an indented fence still counts")
        << QStringLiteral("  ```js\nx\n  ```") << QStringLiteral("  ```js\nx\n  ```");
    // "a" already ends in two spaces and is left alone. "b " ends in one, and two more are added
    // rather than one.
    QTest::newRow("two trailing spaces stay, one gets two more")
        << QStringLiteral("a  \nb ") << QStringLiteral("a  \nb   ");
    // The final line feed leaves an empty last line, which gets nothing, so the output still ends
    // in a line feed.
    QTest::newRow("blank and white-space lines stay, the final line feed is kept")
        << QStringLiteral("a\n\n   \n") << QStringLiteral("a  \n\n   \n");
    // Lines are split on line feeds only. The spaces therefore land after the carriage return, so
    // "a\r" becomes "a\r  ".
    QTest::newRow("a carriage return stays part of its line")
        << QStringLiteral("a\r\nb") << QStringLiteral("a\r  \nb  ");
    // U+FEFF is skipped like a leading space, so "# title" is still seen as a heading and stays
    // unchanged.
    QTest::newRow("a byte order mark counts as leading white space")
        << QStringLiteral("\uFEFF# title") << QStringLiteral("\uFEFF# title");
    QTest::newRow("Japanese text is a plain line")
        << QStringLiteral("日本語の文") << QStringLiteral("日本語の文  ");
}

void TestMarkdownSource::processLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The namespace is needed because, inside this slot, the unqualified name would find the slot
    // itself rather than the free function.
    QCOMPARE(qb::markdown::processLineBreaks(text), expected);
}

void TestMarkdownSource::toggleTaskAtIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // Tasks are counted in this order: "- [ ] a" is task 0, the one inside the backtick fence is
    // not counted, and "  * [x] c" is task 1.
    const QString fenced = QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [x] c");
    QTest::newRow("fenced task lines are not counted")
        << fenced << 1 << QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n  * [ ] c");
    QTest::newRow("the first box ticks the first line only")
        << fenced << 0 << QStringLiteral("- [x] a\n```\n- [ ] b\n```\n  * [x] c");
    QTest::newRow("a capital X unticks") << QStringLiteral("- [X] done") << 0 << QStringLiteral("- [ ] done");
    // Tabs may surround the bullet. Only the first box after it is flipped, and the "[x]" later on
    // the line is left as text.
    QTest::newRow("plus bullet with a tab and the rest of the line kept")
        << QStringLiteral("\t+\t[ ] a ] [x] b") << 0 << QStringLiteral("\t+\t[x] a ] [x] b");
    // Out-of-range indices, whether too large or negative, return the text unchanged rather than
    // failing.
    QTest::newRow("a number past the last task leaves the text")
        << QStringLiteral("- [ ] a") << 1 << QStringLiteral("- [ ] a");
    QTest::newRow("a negative number leaves the text")
        << QStringLiteral("- [ ] a") << -1 << QStringLiteral("- [ ] a");
    // In index counting only bulleted, unquoted items count. toggleTaskOnLine below accepts
    // numbered and quoted items too.
    QTest::newRow("numbered and quoted tasks are not task lines")
        << QStringLiteral("1. [ ] n\n> - [ ] q\n- [ ] real") << 0
        << QStringLiteral("1. [ ] n\n> - [ ] q\n- [x] real");
    QTest::newRow("a mark other than space or x is no task")
        << QStringLiteral("- [y] no\n- [ ] yes") << 0 << QStringLiteral("- [y] no\n- [x] yes");
    // Only the mark character changes. The carriage returns and the final line break come back as
    // they were.
    QTest::newRow("carriage returns and other lines survive")
        << QStringLiteral("intro\r\n- [ ] a\r\n") << 0 << QStringLiteral("intro\r\n- [x] a\r\n");
    // A tilde fence is closed by the backtick line, so "- [ ] y" is the first countable task.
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

void TestMarkdownSource::taskIndexOfLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    // Lines: 0 "- [ ] a", 1 fence, 2 fenced task, 3 fence, 4 numbered task, 5 "  * [x] c".
    QTest::newRow("the first task line") << 0 << 0;
    QTest::newRow("a fenced task is none") << 2 << -1;
    QTest::newRow("a numbered task is none") << 4 << -1;
    // The last line is task 1 because the fenced task and the numbered task before it are skipped.
    QTest::newRow("the task after them is the second") << 5 << 1;
    QTest::newRow("a line past the end is none") << 9 << -1;
}

void TestMarkdownSource::taskIndexOfLine()
{
    QFETCH(int, line);
    QFETCH(int, index);
    // All rows share this text; only the line asked about changes.
    const QString text = QStringLiteral("- [ ] a\n```\n- [ ] b\n```\n1. [ ] n\n  * [x] c");
    QCOMPARE(qb::markdown::taskIndexOfLine(text, line), index);
}

void TestMarkdownSource::toggleTaskOnLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    // The text holds a numbered item, a quoted item, a numbered item two quotes deep, a plain line
    // with brackets but no bullet, and a bulleted task.
    const QString text = QStringLiteral("1. [ ] n\n> - [x] q\n> > 2) [ ] deep\nplain [ ] text\n- [ ] real");
    QTest::newRow("a numbered task ticks")
        << text << 0 << QStringLiteral("1. [x] n\n> - [x] q\n> > 2) [ ] deep\nplain [ ] text\n- [ ] real");
    QTest::newRow("a quoted task unticks")
        << text << 1 << QStringLiteral("1. [ ] n\n> - [ ] q\n> > 2) [ ] deep\nplain [ ] text\n- [ ] real");
    QTest::newRow("a task two quotes deep ticks")
        << text << 2 << QStringLiteral("1. [ ] n\n> - [x] q\n> > 2) [x] deep\nplain [ ] text\n- [ ] real");
    // A box with no list marker before it is not a task, so the text is returned unchanged.
    QTest::newRow("a line without a task item is left") << text << 3 << text;
    QTest::newRow("a line past the end is left") << text << 5 << text;
    QTest::newRow("a negative line is left") << text << -1 << text;
}

void TestMarkdownSource::toggleTaskOnLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QCOMPARE(qb::markdown::toggleTaskOnLine(text, line), expected);
}

// QTEST_GUILESS_MAIN builds a main() that runs this class under a QCoreApplication, with no GUI
// needed.
QTEST_GUILESS_MAIN(TestMarkdownSource)
#include "test_markdown_source.moc"
