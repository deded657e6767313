#include "ui/notelist/note_card_text.h"

#include "core/model/timestamp.h"

#include <QDateTime>
#include <QRegularExpression>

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
        const qsizetype width = source.at(i).isHighSurrogate() && i + 1 < source.size() &&
                                        source.at(i + 1).isLowSurrogate()
                                    ? 2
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
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\([^)]+\))"));
    static const QRegularExpression marks(QStringLiteral("[#*`>-]"));
    QString text = content;
    text.replace(link, QStringLiteral("\\1"));
    text.remove(marks);
    return text.trimmed();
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
        while (next < lower.text.size() && lower.sourceStart[std::size_t(next)] ==
                                               lower.sourceStart[std::size_t(next - 1)])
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
