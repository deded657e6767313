/*
 * Checks the text helpers behind note cards: noteSnippet turns Markdown content into a plain
 * snippet, noteSnippetPrefix gives a snippet prefix of a given length together with how much
 * content it read, snippetPrefixHolds says whether such a prefix still applies after an edit,
 * highlightPieces splits text into plain and marked pieces for a search query, and cardDate
 * formats a timestamp. The prefix tests compare the scanner at every length with
 * snippetByExpressions, the same rule written with regular expressions. render writes pieces as a
 * bracketed string and rejects gaps, overlaps and uncovered text, so a bad split shows up as a
 * failed comparison.
 */
#include "core/model/timestamp.h"
#include "ui/notelist/note_card_text.h"

#include <QRegularExpression>
#include <QTest>

using namespace qb;

Q_DECLARE_METATYPE(QList<qb::HighlightPiece>)

namespace {

// The pieces as "plain|[marked]|plain" for readable comparisons.
QString render(const QString &text, const QList<HighlightPiece> &pieces)
{
    // expected is the offset where the next piece must start, so the pieces must tile the text in
    // order with positive lengths. Traced: aaa with pieces (0, 2, marked) and (2, 1) gives [aa]a.
    QString out;
    qsizetype expected = 0;
    for (const HighlightPiece &piece : pieces) {
        if (piece.start != expected || piece.length <= 0 || piece.start + piece.length > text.size())
            return QStringLiteral("<gap or overlap>");
        const QString part = text.mid(piece.start, piece.length);
        out += piece.highlighted ? QLatin1Char('[') + part + QLatin1Char(']') : part;
        expected = piece.start + piece.length;
    }
    // Pieces that stop before the end leave text uncovered, which also catches an empty piece list
    // on non-empty text; empty text with no pieces renders as an empty string.
    if (expected != text.size())
        return QStringLiteral("<not covered>");
    return out;
}

// The snippet rule written with regular expressions, to check the scanner against.
QString snippetByExpressions(QString text)
{
    // A link [text](target) becomes its text; the text part needs at least one character, so
    // [](x-y) is not a link and only loses its marks in the next step.
    text.replace(QRegularExpression(QStringLiteral(R"(\[([^\]]+)\]\([^)]+\))")), QStringLiteral("\\1"));
    // Every #, *, backtick, > and - is then deleted wherever it stands, while underscores, digits,
    // dots, bars and ! stay. Links go first, so a hyphen inside a link target vanishes with the
    // target.
    text.remove(QRegularExpression(QStringLiteral("[#*`>-]")));
    // QString::trimmed also treats Unicode spaces such as U+00A0 and U+3000 as white space; inner
    // line breaks are kept.
    return text.trimmed();
}

} // namespace

class TestNoteCardText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snippet_data();
    void snippet();
    void snippetPrefixIsTheStartOfTheSnippet_data();
    void snippetPrefixIsTheStartOfTheSnippet();
    void snippetPrefixHoldsWhileItsPartOfTheContentStays_data();
    void snippetPrefixHoldsWhileItsPartOfTheContentStays();
    void highlight_data();
    void highlight();
    void highlightStaysInsideTextForLengthChangingCharacters_data();
    void highlightStaysInsideTextForLengthChangingCharacters();
    void date_data();
    void date();
};

void TestNoteCardText::snippet_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("snippet");
    // Traced: the link becomes docs, then ##, - and ** are deleted, which leaves a leading space
    // that trimming removes and two spaces where the hyphen stood.
    QTest::newRow("heading, spaced hyphen, link and bold leave their text and two spaces")
        << QStringLiteral("## Plan - see [docs](https://x.y/z) **now**")
        << QStringLiteral("Plan  see docs now");
    QTest::newRow("a horizontal rule alone gives nothing") << QStringLiteral("---") << QString();
    QTest::newRow("an image keeps its exclamation mark and loses its path")
        << QStringLiteral("![photo](file:///C:/m/a.png) after") << QStringLiteral("!photo after");
    // The table separator |---|---| keeps only its bars once the hyphens go.
    QTest::newRow("underscores, list numbers and table bars pass through")
        << QStringLiteral("1. snake_case\n| a | b |\n|---|---|")
        << QStringLiteral("1. snake_case\n| a | b |\n|||");
    QTest::newRow("line breaks stay, white space at both ends goes")
        << QStringLiteral("  \n> quoted\n`code`  \n") << QStringLiteral("quoted\ncode");
    QTest::newRow("every mark is removed wherever it stands")
        << QStringLiteral("a-b*c#d`e>f") << QStringLiteral("abcdef");
    // Empty link text does not match the link rule, so the brackets and parentheses stay and only
    // the hyphen is removed.
    QTest::newRow("a link with an empty text stays as written but loses its marks")
        << QStringLiteral("[](x-y)") << QStringLiteral("[](xy)");
}

void TestNoteCardText::snippet()
{
    QFETCH(QString, content);
    QFETCH(QString, snippet);
    QCOMPARE(noteSnippet(content), snippet);
}

// These contents stress the places where a prefix can end: inside links, inside unclosed brackets,
// in trailing marks, among Unicode spaces and between surrogate halves.
void TestNoteCardText::snippetPrefixIsTheStartOfTheSnippet_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("plain words") << QStringLiteral("  alpha beta gamma delta  ");
    QTest::newRow("a link cut by the length") << QStringLiteral("ab [link text](https://x.y) tail words");
    // Traced: [[a](b) becomes [a, [c]d](e) stays because its ] is not followed by (, and [x](y)
    // becomes x, giving [a [c]d](e) xz.
    QTest::newRow("nested brackets take the text up to the first closing one")
        << QStringLiteral("[[a](b) [c]d](e) [x](y)z");
    QTest::newRow("brackets that never close") << QStringLiteral("[a [b [c ] (d) [e](f");
    QTest::newRow("a link whose target never closes") << QStringLiteral("x [t](never closed - and # more");
    QTest::newRow("marks and white space only at the end") << QStringLiteral("word # * - \n \n >");
    QTest::newRow("marks inside a link text") << QStringLiteral("**[a-b `c`](u)** ## done");
    QTest::newRow("line breaks and tabs inside") << QStringLiteral("one\n\ttwo\n\n- three\n> four");
    QTest::newRow("non-breaking and wide spaces at both ends")
        << QStringLiteral("\u00a0\u3000 text\u2003\u00a0");
    // Lengths count UTF-16 units, so some lengths end between the two halves of an emoji, and the
    // prefix must still equal whole.left(length).
    QTest::newRow("characters outside the basic plane") << QStringLiteral("😀 [😀](😀) 😀😀");
}

void TestNoteCardText::snippetPrefixIsTheStartOfTheSnippet()
{
    QFETCH(QString, content);
    // The full snippet must first agree with the reference before the prefixes are compared with
    // it.
    const QString whole = snippetByExpressions(content);
    QCOMPARE(noteSnippet(content), whole);
    // Lengths run two past the end, so complete is checked below, at and beyond the snippet's
    // length; consumed may never point past the content.
    for (qsizetype length = 1; length <= whole.size() + 2; ++length) {
        const SnippetPrefix prefix = noteSnippetPrefix(content, length);
        QCOMPARE(prefix.text, whole.left(length));
        QCOMPARE(prefix.complete, length >= whole.size());
        QVERIFY(prefix.consumed <= content.size());
    }
}

// A prefix holds when the edit leaves the part of the content the scanner read for it unchanged;
// the rows edit after that part, inside it and across it.
void TestNoteCardText::snippetPrefixHoldsWhileItsPartOfTheContentStays_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("holds");
    const QString start = QStringLiteral("# Plan\nsee [docs](x) now and then ");
    QTest::newRow("typing far behind the shown start keeps it")
        << start + QStringLiteral("more") << start + QStringLiteral("mo-re text") << qsizetype(10) << true;
    // Traced: the snippet of start is Plan, a line break, see docs now and then, and its first 10
    // units are Plan\nsee d; adding s to Plan falls inside them.
    QTest::newRow("typing inside the shown start changes it")
        << start << QStringLiteral("# Plans\nsee [docs](x) now and then ") << qsizetype(10) << false;
    // a [b may still become a link, so its prefix depends on what follows; closing the link
    // removes the brackets from the snippet.
    QTest::newRow("closing a link the start waited for changes it")
        << QStringLiteral("a [b") << QStringLiteral("a [b](c)") << qsizetype(10) << false;
    // A snippet shorter than the length was read to the end of the content, so any appended text
    // changes it.
    QTest::newRow("text after a snippet read to the end changes it")
        << QStringLiteral("short") << QStringLiteral("short more") << qsizetype(10) << false;
    // start.left(8) is # Plan\ns, which ends before the part the length-10 prefix consumed.
    QTest::newRow("cutting the content short before the part read changes it")
        << start + QStringLiteral("more") << start.left(8) << qsizetype(10) << false;
}

void TestNoteCardText::snippetPrefixHoldsWhileItsPartOfTheContentStays()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(qsizetype, length);
    QFETCH(bool, holds);
    const SnippetPrefix prefix = noteSnippetPrefix(before, length);
    QCOMPARE(snippetPrefixHolds(prefix, before, after), holds);
    // Whenever it holds, it is what the other content gives.
    if (holds)
        QCOMPARE(noteSnippetPrefix(after, length).text, prefix.text);
}

// The query is trimmed and a leading # dropped, and the rest is one term matched left to right,
// case-insensitively and without overlap, with pieces given on the original text. Case is compared
// by lower-casing, not by folding to ss: ß meets ẞ but not ss, and İ lowers to i plus a combining
// dot.
void TestNoteCardText::highlight_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendered");
    QTest::newRow("matches never overlap: aa in aaa marks the first two")
        << QStringLiteral("aa") << QStringLiteral("aaa") << QStringLiteral("[aa]a");
    QTest::newRow("every occurrence, left to right")
        << QStringLiteral("an") << QStringLiteral("banana and") << QStringLiteral("b[an][an]a [an]d");
    QTest::newRow("case is ignored and the text keeps its own case")
        << QStringLiteral("PLAN") << QStringLiteral("Plan the plAn") << QStringLiteral("[Plan] the [plAn]");
    // #Idea drops its #, so idea inside ideas is marked, and the # before IDEA stays plain.
    QTest::newRow("a number sign before the word highlights the bare word")
        << QStringLiteral("#Idea") << QStringLiteral("ideas and #IDEA")
        << QStringLiteral("[idea]s and #[IDEA]");
    QTest::newRow("two words are one term") << QStringLiteral("red car") << QStringLiteral("red bus, red car")
                                            << QStringLiteral("red bus, [red car]");
    QTest::newRow("surrounding spaces of the query are ignored")
        << QStringLiteral("  to  ") << QStringLiteral("tomato") << QStringLiteral("[to]ma[to]");
    QTest::newRow("only a number sign highlights nothing")
        << QStringLiteral("#") << QStringLiteral("a # b") << QStringLiteral("a # b");
    QTest::newRow("only spaces highlight nothing")
        << QStringLiteral("   ") << QStringLiteral("a b") << QStringLiteral("a b");
    QTest::newRow("no match leaves one plain piece")
        << QStringLiteral("zz") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("a match at the very end")
        << QStringLiteral("c") << QStringLiteral("abc") << QStringLiteral("ab[c]");
    QTest::newRow("a capital dotted I matches the lower-case i with its dot")
        << QStringLiteral("i̇") << QStringLiteral("xİy") << QStringLiteral("x[İ]y");
    // Each İ grows by one unit when lowered, so offsets must be mapped back: y is at 2 in the text
    // but at 4 in the lowered form.
    QTest::newRow("the letter after a capital dotted I is found where it stands")
        << QStringLiteral("y") << QStringLiteral("İİy") << QStringLiteral("İİ[y]");
    QTest::newRow("sharp s matches its capital")
        << QStringLiteral("ß") << QStringLiteral("STRAẞE") << QStringLiteral("STRA[ẞ]E");
    QTest::newRow("sharp s is not ss")
        << QStringLiteral("ss") << QStringLiteral("Straße") << QStringLiteral("Straße");
    // Both query and text letters lie outside the basic plane, two UTF-16 units each, and the
    // capital and small forms match each other.
    QTest::newRow("letters outside the basic plane, in either case")
        << QStringLiteral("𐐨") << QStringLiteral("a𐐀b𐐨") << QStringLiteral("a[𐐀]b[𐐨]");
}

void TestNoteCardText::highlight()
{
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(QString, rendered);
    QCOMPARE(render(text, highlightPieces(query, text)), rendered);
}

void TestNoteCardText::highlightStaysInsideTextForLengthChangingCharacters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendered");
    // Lower-cased, İ is two units (i and a combining dot): a term that matches only part of
    // it, or runs past the text's end in the lowered form, still marks whole characters.
    QTest::newRow("a term matching the dot of a capital I marks the capital")
        << QStringLiteral("\u0307") << QStringLiteral("aİb") << QStringLiteral("a[İ]b");
    // ai ends in the middle of the lowered İ, so the mark is widened to the whole character.
    QTest::newRow("a term ending in the first half of a capital I marks it whole")
        << QStringLiteral("ai") << QStringLiteral("aİ") << QStringLiteral("[aİ]");
    // Lowered, İİİ is i and a dot three times; each i matches, and each piece covers one İ, the
    // last reaching the text's end at 3.
    QTest::newRow("several capital I at the end of the text")
        << QStringLiteral("i") << QStringLiteral("İİİ") << QStringLiteral("[İ][İ][İ]");
}

void TestNoteCardText::highlightStaysInsideTextForLengthChangingCharacters()
{
    // Reuses highlight(): QFETCH reads the current row of the data function belonging to the
    // running slot, and both data functions declare the same three columns.
    highlight();
}

// A date shows as a three-letter month and the day without a leading zero, with no year; the
// pre-1970 row checks a timestamp before the epoch.
void TestNoteCardText::date_data()
{
    QTest::addColumn<QString>("timestamp");
    QTest::addColumn<QString>("shown");
    QTest::newRow("day without a leading zero")
        << QStringLiteral("2024-03-05T10:00:00.000") << QStringLiteral("Mar 5");
    QTest::newRow("two-digit day in December")
        << QStringLiteral("2023-12-31T23:59:59.999") << QStringLiteral("Dec 31");
    QTest::newRow("before 1970") << QStringLiteral("1969-07-20T20:17:00.000") << QStringLiteral("Jul 20");
}

void TestNoteCardText::date()
{
    QFETCH(QString, timestamp);
    QFETCH(QString, shown);
    // The parse result is dereferenced without a check because every row holds a valid timestamp.
    QCOMPARE(cardDate(*Timestamp::parse(timestamp)), shown);
}

// QTEST_GUILESS_MAIN uses a QCoreApplication, which is enough since these helpers create no
// widgets.
QTEST_GUILESS_MAIN(TestNoteCardText)
#include "test_note_card_text.moc"
