#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qb {

class Timestamp;

// The plain-text preview of a note's Markdown: link texts without their targets, the marks
// # * ` > - removed wherever they stand, white space at both ends trimmed. Line breaks,
// underscores, numbers and table bars stay.
QString noteSnippet(const QString &content);

// The start of a note's snippet, read from as little of the content as it needs.
struct SnippetPrefix
{
    QString text;           // noteSnippet(content).left(maxLength)
    qsizetype consumed = 0; // how many units of the content the text depends on
    bool complete = false;  // text is the whole snippet; it depends on the content's end too
};

// The first maxLength (> 0) characters of noteSnippet(content) in time linear in the part
// of the content they come from: a long note costs no more than its start.
SnippetPrefix noteSnippetPrefix(QStringView content, qsizetype maxLength);

// Whether prefix, made from before, is also the snippet prefix of after.
bool snippetPrefixHolds(const SnippetPrefix &prefix, QStringView before, QStringView after);

// The date of a card: "MMM d" in US English ("Mar 5"), in local time, whatever the
// interface language.
QString cardDate(const Timestamp &time);

// One stretch of a text, highlighted or plain; start and length in UTF-16 units of the text.
struct HighlightPiece
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool highlighted = false;

    friend bool operator==(const HighlightPiece &, const HighlightPiece &) = default;
};

// The term a search text highlights: trimmed, every "#" removed. Empty: nothing to highlight.
QString highlightTerm(const QString &query);

// The text cut into plain and highlighted pieces, left to right, covering it without gaps.
// Matches of the term are found case-insensitively and never overlap ("aa" in "aaa" marks
// the first two letters). A character whose lower-case form has another length is marked
// whole when any of its lower-case form takes part in a match. An empty term gives one
// plain piece (none for an empty text).
QList<HighlightPiece> highlightPieces(const QString &query, const QString &text);

} // namespace qb
