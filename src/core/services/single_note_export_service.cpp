#include "core/services/single_note_export_service.h"

#include "core/storage/durable_file.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace qb {

namespace {

bool isAsciiWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What the page writes in place of the content's bytes. Each is short enough for the bound
// below: an entity or a code tag replaces one byte, a block's tags a fence of three or more.
constexpr std::string_view openBlock = "<pre><code>";
constexpr std::string_view closeBlock = "</code></pre>";
constexpr std::string_view openCode = "<code>";
constexpr std::string_view closeCode = "</code>";
// The entity written for a byte, or nothing when the byte stays.
constexpr std::string_view entityFor(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\n':
        return "<br>";
    default:
        return {};
    }
}

// The most bytes the page writes for one byte of the content.
constexpr qsizetype maxHtmlBytesPerByte = 7;
constexpr bool fitsTheBound()
{
    for (int c = 0; c < 256; ++c) {
        if (qsizetype(entityFor(char(c)).size()) > maxHtmlBytesPerByte)
            return false;
    }
    return qsizetype(openCode.size()) <= maxHtmlBytesPerByte &&
           qsizetype(closeCode.size()) <= maxHtmlBytesPerByte &&
           qsizetype(openBlock.size()) <= 4 * maxHtmlBytesPerByte &&
           qsizetype(closeBlock.size()) <= 3 * maxHtmlBytesPerByte;
}
static_assert(fitsTheBound());

// A stretch of the content that the page replaces by a tag: the fences of a code block.
struct Cut
{
    qsizetype from;
    qsizetype to;
    std::string_view tag;
};

// Where the backticks are, in order: both code rules only ever look at these.
std::vector<qsizetype> backticksOf(QByteArrayView s)
{
    std::vector<qsizetype> backticks;
    for (qsizetype i = s.indexOf('`'); i >= 0; i = s.indexOf('`', i + 1))
        backticks.push_back(i);
    return backticks;
}

// The index of the first of three adjacent backticks at or after position from, or
// backticks.size(); k only moves forward.
std::size_t nextFence(const std::vector<qsizetype> &backticks, std::size_t k, qsizetype from)
{
    for (; k + 2 < backticks.size(); ++k) {
        if (backticks[k] >= from && backticks[k + 1] == backticks[k] + 1 &&
            backticks[k + 2] == backticks[k] + 2)
            return k;
    }
    return backticks.size();
}

// Fenced code: three backticks, a language of word characters (dropped), a line feed and
// the shortest run up to the next three backticks become <pre><code>…</code></pre>.
// Escaping neither adds nor removes backticks, word characters or line feeds, so the blocks
// are found on the raw content.
std::vector<Cut> fencedCodeCuts(QByteArrayView s, const std::vector<qsizetype> &backticks)
{
    std::vector<Cut> cuts;
    const std::size_t none = backticks.size();
    std::size_t open = 0;
    std::size_t close = 0;
    qsizetype from = 0;
    // Once no closing fence follows some position, none follows any later one either:
    // remembering it keeps a text with an unclosed fence linear.
    qsizetype noClosingFrom = s.size() + 1;
    for (;;) {
        open = nextFence(backticks, open, from);
        if (open == none)
            break;
        const qsizetype openAt = backticks[open];
        qsizetype cursor = openAt + 3;
        while (cursor < s.size() && isAsciiWordChar(s.at(cursor)))
            ++cursor;
        if (cursor >= s.size() || s.at(cursor) != '\n') {
            from = openAt + 1;
            continue;
        }
        const qsizetype innerStart = cursor + 1;
        close = innerStart >= noClosingFrom ? none : nextFence(backticks, std::max(close, open), innerStart);
        if (close == none) {
            noClosingFrom = std::min(noClosingFrom, innerStart);
            close = open;
            from = openAt + 1;
            continue;
        }
        const qsizetype closeAt = backticks[close];
        cuts.push_back({openAt, innerStart, openBlock});
        cuts.push_back({closeAt, closeAt + 3, closeBlock});
        from = closeAt + 3;
    }
    return cuts;
}

// Inline code (a backtick, one or more other characters, a backtick), applied to the text
// with the blocks' fences already replaced: the positions of the backticks that become
// <code> and </code>, in pairs.
std::vector<qsizetype> inlineCodeDelimiters(QByteArrayView s, const std::vector<qsizetype> &all,
                                            const std::vector<Cut> &cuts)
{
    struct Backtick
    {
        qsizetype position;
        bool followedByBacktick; // in the replaced text, where a tag may follow instead
    };
    std::vector<Backtick> backticks;
    backticks.reserve(all.size());
    auto cut = cuts.begin();
    for (const qsizetype i : all) {
        while (cut != cuts.end() && cut->to <= i)
            ++cut;
        if (cut != cuts.end() && cut->from <= i)
            continue;
        const bool tagFollows = cut != cuts.end() && cut->from == i + 1;
        backticks.push_back({i, !tagFollows && i + 1 < s.size() && s.at(i + 1) == '`'});
    }
    std::vector<qsizetype> delimiters;
    for (std::size_t k = 0; k < backticks.size(); ++k) {
        if (backticks[k].followedByBacktick)
            continue;
        if (k + 1 >= backticks.size())
            break;
        delimiters.push_back(backticks[k].position);
        delimiters.push_back(backticks[k + 1].position);
        ++k;
    }
    return delimiters;
}

char *put(char *out, std::string_view piece)
{
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// Writes UTF-8 text with the HTML special characters escaped and, with lineBreaks, line
// feeds as <br>. Runs without special characters are copied whole.
char *writeEscaped(char *out, QByteArrayView text, bool lineBreaks)
{
    // The bytes to look at twice, as a table: the scan runs over every byte of the note.
    static constexpr auto replaced = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = !entityFor(char(c)).empty();
        return table;
    }();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!replaced[static_cast<unsigned char>(text[i])] || (text[i] == '\n' && !lineBreaks))
            continue;
        const std::string_view entity = entityFor(text[i]);
        out = put(out, std::string_view(text.data() + copied, std::size_t(i - copied)));
        out = put(out, entity);
        copied = i + 1;
    }
    return put(out, std::string_view(text.data() + copied, std::size_t(text.size() - copied)));
}

constexpr std::string_view pageStart = "<!DOCTYPE html>\n"
                                       "<html lang=\"en\">\n"
                                       "<head>\n"
                                       "  <meta charset=\"UTF-8\">\n"
                                       "  <title>";
constexpr std::string_view pageAfterTitle =
    "</title>\n"
    "  <style>\n"
    "    body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, "
    "Arial, sans-serif; line-height: 1.6; color: #1f2937; background: #ffffff; max-width: 800px; "
    "margin: 40px auto; padding: 0 20px; }\n"
    "    h1 { color: #111827; border-bottom: 2px solid #e5e7eb; padding-bottom: 10px; font-size: "
    "24px; }\n"
    "    pre { background: #1f2937; color: #f3f4f6; padding: 16px; border-radius: 8px; "
    "overflow-x: auto; font-family: Consolas, monospace; font-size: 13px; }\n"
    "    code { background: #f0f1f5; padding: 2px 6px; border-radius: 4px; font-family: Consolas, "
    "monospace; color: #5e6ad2; font-size: 13px; }\n"
    "    pre code { background: none; color: inherit; padding: 0; }\n"
    "    blockquote { border-left: 4px solid #5e6ad2; margin: 0; padding-left: 16px; color: "
    "#6b7280; font-style: italic; }\n"
    "  </style>\n"
    "</head>\n"
    "<body>\n"
    "  <h1>";
constexpr std::string_view pageBeforeBody = "</h1>\n"
                                            "  <div>";
constexpr std::string_view pageEnd = "</div>\n"
                                     "</body>\n"
                                     "</html>";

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

char *SingleNoteExportService::_escapeHtml(QByteArrayView text, char *out)
{
    return writeEscaped(out, text, false);
}

// One pass over the content: the fence, inline-code and line-feed rules are applied to the
// escaped text as if one after the other. All of them look at ASCII only, so they work on
// the UTF-8 bytes.
char *SingleNoteExportService::_markdownToSimpleHtml(QByteArrayView content, char *out)
{
    const std::vector<qsizetype> backticks = backticksOf(content);
    const std::vector<Cut> cuts = fencedCodeCuts(content, backticks);
    const std::vector<qsizetype> delimiters = inlineCodeDelimiters(content, backticks, cuts);
    qsizetype position = 0;
    auto cut = cuts.begin();
    auto delimiter = delimiters.begin();
    for (;;) {
        const qsizetype nextCut = cut != cuts.end() ? cut->from : content.size();
        const qsizetype nextDelimiter = delimiter != delimiters.end() ? *delimiter : content.size();
        const qsizetype stop = std::min(nextCut, nextDelimiter);
        out = writeEscaped(out, content.sliced(position, stop - position), true);
        if (stop == content.size())
            return out;
        if (nextDelimiter < nextCut) {
            out = put(out, (delimiter - delimiters.begin()) % 2 ? closeCode : openCode);
            position = stop + 1;
            ++delimiter;
        } else {
            out = put(out, cut->tag);
            position = cut->to;
            ++cut;
        }
    }
}

QByteArray SingleNoteExportService::fileBytes(const QString &content, const QString &format,
                                              const QString &title)
{
    const QString b = exportTitle(title);
    if (format == u"md")
        return (u"# " % b % u"\n\n" % content).toUtf8();
    if (format == u"txt")
        return (b % u'\n' % QString(b.size(), u'=') % u"\n\n" % content).toUtf8();
    if (format != u"html")
        return {};
    const QByteArray titleBytes = b.toUtf8();
    const QByteArray contentBytes = content.toUtf8();
    // Written in place: the bound is generous, and memory past the end is never touched.
    const qsizetype bound =
        qsizetype(pageStart.size() + pageAfterTitle.size() + pageBeforeBody.size() + pageEnd.size()) +
        (2 * titleBytes.size() + contentBytes.size()) * maxHtmlBytesPerByte;
    QByteArray page(bound, Qt::Uninitialized);
    char *out = put(page.data(), pageStart);
    out = _escapeHtml(titleBytes, out);
    out = put(out, pageAfterTitle);
    out = _escapeHtml(titleBytes, out);
    out = put(out, pageBeforeBody);
    out = _markdownToSimpleHtml(contentBytes, out);
    out = put(out, pageEnd);
    page.truncate(out - page.data());
    return page;
}

QString SingleNoteExportService::fileText(const QString &content, const QString &format, const QString &title)
{
    return QString::fromUtf8(fileBytes(content, format, title));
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
        const QByteArray bytes = fileBytes(content, format, title);
        const QString error = writeChosenFile(path, bytes);
        if (!error.isEmpty())
            return NoteExportResult{NoteExportResult::Outcome::failed, path, error};
        return NoteExportResult{NoteExportResult::Outcome::written, path, {}};
    });
}

} // namespace qb
