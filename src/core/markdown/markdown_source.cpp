/*
 * Rewrites Markdown source for the preview and for ticking task boxes. Each function splits the
 * text on '\n' and walks the lines with one flag for being inside a code fence, flipped by every
 * ``` or ~~~ line whatever its length. taskIndexOfLine and toggleTaskAtIndex share taskPattern and
 * that fence rule, so the index one returns is the one the other acts on.
 */
#include "core/markdown/markdown_source.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>

namespace qb::markdown {

namespace {

bool isSpace(QChar c)
{
    // U+FEFF counts as space, so a byte-order mark at the start of a line does not hide the marker
    // behind it.
    return c.isSpace() || c == QChar(0xFEFF);
}

QStringView withoutLeadingSpace(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && isSpace(line[start]))
        ++start;
    return line.mid(start);
}

bool isFenceLine(QStringView trimmed)
{
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

bool isBlockStart(QStringView trimmed)
{
    static const QRegularExpression numbered(QStringLiteral("^\\s*\\d+[\\.\\)]\\s+"));
    for (const char16_t *marker : {u"#", u"- ", u"* ", u"+ ", u">", u"---", u"***"}) {
        if (trimmed.startsWith(marker))
            return true;
    }
    return numbered.match(trimmed).hasMatch();
}

} // namespace

QString processLineBreaks(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 8);
    bool inFence = false;
    qsizetype start = 0;
    // The <= gives one more pass after a trailing '\n', which keeps it: "a\n" becomes "a  \n", and
    // "a\nb" becomes "a  \nb  ".
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        const QStringView trimmed = withoutLeadingSpace(line);
        result += line;
        // Fence lines get no trailing spaces, and a line already ending in two spaces is left as
        // it is, so breaks are never doubled.
        if (isFenceLine(trimmed))
            inFence = !inFence;
        else if (!inFence && !trimmed.isEmpty() && !isBlockStart(trimmed) && !line.endsWith(u"  "))
            result += QStringLiteral("  ");
        if (end < text.size())
            result += u'\n';
        start = end + 1;
    }
    return result;
}

namespace {

const QRegularExpression &taskPattern()
{
    static const QRegularExpression task(QStringLiteral("^([ \\t]*[-*+]\\s+\\[)([ xX])(\\].*)$"));
    return task;
}

} // namespace

int taskIndexOfLine(const QString &text, int line)
{
    bool inFence = false;
    int tasks = 0;
    int number = 0;
    for (const QStringView each : QStringView(text).split(u'\n')) {
        bool task = false;
        if (isFenceLine(withoutLeadingSpace(each)))
            inFence = !inFence;
        else
            task = !inFence && taskPattern().match(each).hasMatch();
        if (number++ == line)
            return task ? tasks : -1;
        if (task)
            ++tasks;
    }
    return -1;
}

QString toggleTaskOnLine(const QString &text, int line)
{
    // A task item of any list, also inside block quotes: "1. [ ] a", "> - [x] b".
    static const QRegularExpression item(
        QStringLiteral("^((?:[ \\t]*>)*[ \\t]*(?:[-*+]|\\d{1,9}[.)])\\s+\\[)([ xX])(\\].*)$"));
    // Fences are not tracked here: the line number alone picks the line, and the wider pattern
    // also accepts numbered items and items behind '>' markers.
    QList<QString> lines = text.split(u'\n');
    if (line < 0 || line >= lines.size())
        return text;
    const QRegularExpressionMatch match = item.match(lines[line]);
    if (!match.hasMatch())
        return text;
    const qsizetype mark = match.capturedStart(2);
    // A space becomes 'x'; 'x' or 'X' becomes a space.
    lines[line][mark] = lines[line][mark] == u' ' ? u'x' : u' ';
    return lines.join(u'\n');
}

QString toggleTaskAtIndex(const QString &text, int index)
{
    const QRegularExpression &task = taskPattern();
    QList<QString> lines = text.split(u'\n');
    bool inFence = false;
    int seen = 0;
    for (QString &line : lines) {
        if (isFenceLine(withoutLeadingSpace(line))) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        const QRegularExpressionMatch match = task.match(line);
        if (!match.hasMatch())
            continue;
        if (seen++ != index)
            continue;
        const qsizetype mark = match.capturedStart(2);
        line[mark] = line[mark] == u' ' ? u'x' : u' ';
        return lines.join(u'\n');
    }
    return text;
}

} // namespace qb::markdown
