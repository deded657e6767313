#include "ui/notelist/note_card_text.h"

#include "core/model/timestamp.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <vector>

namespace qb {

namespace {

// The text lower-cased code point by code point, with, for each unit of the result, the
// first unit of the source character it came from.
struct LoweredText
{
    QString text;
    std::vector<qsizetype> sourceStart;
};

LoweredText lowered(QStringView source)
{
    LoweredText result;
    result.text.reserve(source.size());
    result.sourceStart.reserve(std::size_t(source.size()));
    qsizetype i = 0;
    while (i < source.size()) {
        const qsizetype width =
            source.at(i).isHighSurrogate() && i + 1 < source.size() && source.at(i + 1).isLowSurrogate() ? 2
                                                                                                         : 1;
        const QString lower = source.mid(i, width).toString().toLower();
        result.text.append(lower);
        result.sourceStart.insert(result.sourceStart.end(), std::size_t(lower.size()), i);
        i += width;
    }
    return result;
}

} // namespace

QString cardDate(const Timestamp &time)
{
    static constexpr std::array<const char *, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr qint64 microsPerDay = 86'400'000'000;
    QDate date;
    if (time.isUtc()) {
        date = QDateTime::fromMSecsSinceEpoch(time.instantMicros() / 1000).toLocalTime().date();
    } else {
        const qint64 wall = time.wallMicros();
        const qint64 days = wall / microsPerDay - (wall % microsPerDay < 0 ? 1 : 0);
        date = QDate(1970, 1, 1).addDays(days);
    }
    if (!date.isValid())
        return {};
    return QLatin1StringView(months.at(std::size_t(date.month() - 1))) + u' ' + QString::number(date.day());
}

QString noteSnippet(const QString &content)
{
    return noteSnippetPrefix(content, std::max<qsizetype>(1, content.size())).text;
}

SnippetPrefix noteSnippetPrefix(QStringView content, qsizetype maxLength)
{
    Q_ASSERT(maxLength > 0);
    // A link "[text](target)" becomes its text: the text runs to the first "]" (at least one
    // character), "(" follows at once, the target runs to the first ")" (at least one
    // character). Then the marks go, then white space at both ends.
    const auto isMark = [](QChar c) { return c == u'#' || c == u'*' || c == u'`' || c == u'>' || c == u'-'; };
    const qsizetype size = content.size();
    SnippetPrefix result;
    result.text.reserve(std::min(maxLength, size));
    bool stopped = false;
    // Each character the snippet takes, in order; true once the prefix is known.
    const auto take = [&](QChar c) {
        if (isMark(c) || (result.text.isEmpty() && c.isSpace()))
            return false;
        if (result.text.size() < maxLength) {
            result.text.append(c);
            return false;
        }
        // The text is full; it stays as it is unless only white space follows.
        return !c.isSpace();
    };
    // The next position of a character at or after from (size when none), remembered so the
    // scan stays linear however many "[" stand before it.
    qsizetype closeBracket = -1;
    qsizetype closeParen = -1;
    const auto next = [&](QChar c, qsizetype from, qsizetype &cached) {
        if (cached < from) {
            cached = content.indexOf(c, from);
            if (cached < 0)
                cached = size;
        }
        result.consumed = std::max(result.consumed, std::min(cached + 1, size));
        return cached;
    };
    qsizetype i = 0;
    while (i < size && !stopped) {
        result.consumed = std::max(result.consumed, i + 1);
        const QChar c = content.at(i);
        if (c == u'[') {
            const qsizetype textEnd = next(u']', i + 1, closeBracket);
            if (textEnd > i + 1 && textEnd + 1 < size && content.at(textEnd + 1) == u'(') {
                result.consumed = std::max(result.consumed, textEnd + 2);
                const qsizetype targetEnd = next(u')', textEnd + 2, closeParen);
                if (targetEnd < size && targetEnd > textEnd + 2) {
                    for (qsizetype k = i + 1; k < textEnd && !stopped; ++k)
                        stopped = take(content.at(k));
                    i = targetEnd + 1;
                    continue;
                }
            }
        }
        stopped = take(c);
        ++i;
    }
    if (!stopped) {
        result.complete = true;
        result.consumed = size;
        while (!result.text.isEmpty() && result.text.back().isSpace())
            result.text.chop(1);
    }
    return result;
}

bool snippetPrefixHolds(const SnippetPrefix &prefix, QStringView before, QStringView after)
{
    // Read to the end, the prefix depends on where the content ends.
    const bool toTheEnd = prefix.complete || prefix.consumed >= before.size();
    if (toTheEnd ? after.size() != before.size() : after.size() < prefix.consumed)
        return false;
    if (before.data() == after.data())
        return true;
    return before.left(prefix.consumed) == after.left(prefix.consumed);
}

QString highlightTerm(const QString &query)
{
    QString term = query.trimmed();
    term.remove(u'#');
    return term;
}

QList<HighlightPiece> highlightPieces(const QString &query, const QString &text)
{
    QList<HighlightPiece> pieces;
    if (text.isEmpty())
        return pieces;
    const QString term = lowered(highlightTerm(query)).text;
    if (term.isEmpty())
        return {{0, text.size(), false}};

    const LoweredText lower = lowered(text);
    const auto sourceOf = [&lower, &text](qsizetype loweredIndex) {
        return loweredIndex < lower.text.size() ? lower.sourceStart[std::size_t(loweredIndex)] : text.size();
    };
    qsizetype current = 0; // in the lowered text, always at the start of a source character
    while (current < lower.text.size()) {
        const qsizetype found = lower.text.indexOf(term, current);
        if (found < 0)
            break;
        const qsizetype from = sourceOf(found);
        // The match ends inside or at the end of a source character; that character counts whole.
        qsizetype next = found + term.size();
        while (next < lower.text.size() &&
               lower.sourceStart[std::size_t(next)] == lower.sourceStart[std::size_t(next - 1)])
            ++next;
        const qsizetype to = sourceOf(next);
        const qsizetype plainFrom = sourceOf(current);
        if (from > plainFrom)
            pieces.append({plainFrom, from - plainFrom, false});
        pieces.append({from, to - from, true});
        current = next;
    }
    const qsizetype rest = sourceOf(current);
    if (rest < text.size())
        pieces.append({rest, text.size() - rest, false});
    return pieces;
}

} // namespace qb
