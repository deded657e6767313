#include "core/markdown/markdown_source.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>

namespace qb::markdown {

namespace {

bool isSpace(QChar c)
{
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
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        const QStringView trimmed = withoutLeadingSpace(line);
        result += line;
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

int countTaskLines(const QString &text)
{
    bool inFence = false;
    int count = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (isFenceLine(withoutLeadingSpace(line)))
            inFence = !inFence;
        else if (!inFence && taskPattern().match(line).hasMatch())
            ++count;
    }
    return count;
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
