#include "core/services/single_note_export_service.h"

#include "core/storage/durable_file.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"

#include <QStringBuilder>

namespace qb {

namespace {

constexpr QStringView fence = u"```";

bool isAsciiWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Fenced code: three backticks, a language of word characters (dropped), a line feed and
// the shortest run up to the next three backticks become <pre><code>…</code></pre>.
QString replaceFencedCode(const QString &s)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    qsizetype copied = 0;
    qsizetype from = 0;
    // Once no closing fence follows some position, none follows any later one either:
    // remembering it keeps a text with an unclosed fence linear.
    qsizetype noClosingFrom = s.size() + 1;
    for (;;) {
        const qsizetype open = s.indexOf(fence, from);
        if (open < 0)
            break;
        qsizetype cursor = open + fence.size();
        while (cursor < s.size() && isAsciiWordChar(s.at(cursor)))
            ++cursor;
        if (cursor >= s.size() || s.at(cursor) != u'\n') {
            from = open + 1;
            continue;
        }
        const qsizetype innerStart = cursor + 1;
        const qsizetype close = innerStart >= noClosingFrom ? -1 : s.indexOf(fence, innerStart);
        if (close < 0) {
            noClosingFrom = std::min(noClosingFrom, innerStart);
            from = open + 1;
            continue;
        }
        out += QStringView(s).sliced(copied, open - copied);
        out += u"<pre><code>" % QStringView(s).sliced(innerStart, close - innerStart) % u"</code></pre>";
        copied = from = close + fence.size();
    }
    out += QStringView(s).sliced(copied);
    return out;
}

// Inline code (a backtick, one or more other characters, a backtick) and line feeds, in
// one pass: line feeds inside the inline code become <br> too.
QString replaceInlineCodeAndLineFeeds(const QString &s)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    const auto appendWithBreaks = [&out](QStringView piece) {
        qsizetype start = 0;
        for (qsizetype i = piece.indexOf(u'\n'); i >= 0; i = piece.indexOf(u'\n', start)) {
            out += piece.sliced(start, i - start);
            out += u"<br>";
            start = i + 1;
        }
        out += piece.sliced(start);
    };
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = s.indexOf(u'`', from);
        if (open < 0)
            break;
        if (open + 1 < s.size() && s.at(open + 1) == u'`') {
            from = open + 1;
            continue;
        }
        const qsizetype close = s.indexOf(u'`', open + 1);
        if (close < 0)
            break;
        appendWithBreaks(QStringView(s).sliced(copied, open - copied));
        out += u"<code>";
        appendWithBreaks(QStringView(s).sliced(open + 1, close - open - 1));
        out += u"</code>";
        copied = from = close + 1;
    }
    appendWithBreaks(QStringView(s).sliced(copied));
    return out;
}

} // namespace

QString SingleNoteExportService::exportTitle(const QString &title)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled_Note") : trimmed;
}

QString SingleNoteExportService::fileNameBase(const QString &title)
{
    QString base = exportTitle(title);
    for (QChar &c : base) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            c = u'_';
            break;
        default:
            break;
        }
    }
    return base;
}

QString SingleNoteExportService::_escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    // Runs without special characters are copied whole.
    qsizetype copied = 0;
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView entity;
        switch (data[i].unicode()) {
        case u'&':
            entity = u"&amp;";
            break;
        case u'<':
            entity = u"&lt;";
            break;
        case u'>':
            entity = u"&gt;";
            break;
        case u'"':
            entity = u"&quot;";
            break;
        default:
            continue;
        }
        out.append(data + copied, i - copied);
        out += entity;
        copied = i + 1;
    }
    out.append(data + copied, text.size() - copied);
    return out;
}

QString SingleNoteExportService::_markdownToSimpleHtml(const QString &content)
{
    return replaceInlineCodeAndLineFeeds(replaceFencedCode(_escapeHtml(content)));
}

QString SingleNoteExportService::fileText(const QString &content, const QString &format, const QString &title)
{
    const QString b = exportTitle(title);
    if (format == u"md")
        return u"# " % b % u"\n\n" % content;
    if (format == u"txt")
        return b % u'\n' % QString(b.size(), u'=') % u"\n\n" % content;
    if (format != u"html")
        return {};
    const QString escapedTitle = _escapeHtml(b);
    return u"<!DOCTYPE html>\n"
           u"<html lang=\"en\">\n"
           u"<head>\n"
           u"  <meta charset=\"UTF-8\">\n"
           u"  <title>" %
           escapedTitle %
           u"</title>\n"
           u"  <style>\n"
           u"    body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, "
           u"Arial, sans-serif; line-height: 1.6; color: #1f2937; background: #ffffff; max-width: 800px; "
           u"margin: 40px auto; padding: 0 20px; }\n"
           u"    h1 { color: #111827; border-bottom: 2px solid #e5e7eb; padding-bottom: 10px; font-size: "
           u"24px; }\n"
           u"    pre { background: #1f2937; color: #f3f4f6; padding: 16px; border-radius: 8px; "
           u"overflow-x: auto; font-family: Consolas, monospace; font-size: 13px; }\n"
           u"    code { background: #f0f1f5; padding: 2px 6px; border-radius: 4px; font-family: Consolas, "
           u"monospace; color: #5e6ad2; font-size: 13px; }\n"
           u"    pre code { background: none; color: inherit; padding: 0; }\n"
           u"    blockquote { border-left: 4px solid #5e6ad2; margin: 0; padding-left: 16px; color: "
           u"#6b7280; font-style: italic; }\n"
           u"  </style>\n"
           u"</head>\n"
           u"<body>\n"
           u"  <h1>" %
           escapedTitle %
           u"</h1>\n"
           u"  <div>" %
           _markdownToSimpleHtml(content) %
           u"</div>\n"
           u"</body>\n"
           u"</html>";
}

QFuture<NoteExportResult> SingleNoteExportService::exportSingleNote(StorageContext &context,
                                                                    const QString &content,
                                                                    const QString &format,
                                                                    const QString &title)
{
    const std::optional<QString> path = context.dialogs().saveFile(
        QStringLiteral("Export Note as ") + format.toUpper(), fileNameBase(title) + u'.' + format, format);
    if (!path || path->isEmpty())
        return QtFuture::makeReadyFuture(NoteExportResult{});
    return context.executor().run([path = *path, content, format, title] {
        const QByteArray bytes = fileText(content, format, title).toUtf8();
        const QString error = writeChosenFile(path, bytes);
        if (!error.isEmpty())
            return NoteExportResult{NoteExportResult::Outcome::failed, path, error};
        return NoteExportResult{NoteExportResult::Outcome::written, path, {}};
    });
}

} // namespace qb
