#include "core/model/app_data.h"

#include "core/model/document_reader.h"

#include <QStringEncoder>

#include <rapidjson/prettywriter.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace qb {

namespace {

// Output stream for RapidJSON's writer that fills a QByteArray directly, so the document
// is never held twice. With a sink, full pieces are handed over and the buffer reused.
class ByteArrayStream
{
public:
    using Ch = char;
    using Sink = std::function<bool(QByteArrayView)>;

    explicit ByteArrayStream(qsizetype initialCapacity, const Sink *sink = nullptr) : m_sink(sink)
    {
        m_out.resize(initialCapacity);
        m_pos = m_out.data();
        m_end = m_pos + m_out.size();
    }

    void Put(char c)
    {
        if (m_pos == m_end) [[unlikely]]
            grow(1);
        *m_pos++ = c;
    }
    void Flush() {}

    // Room for at least n more bytes at the returned position; hand the end of what was
    // written back with advance().
    char *ensure(qsizetype n)
    {
        if (m_end - m_pos < n) [[unlikely]]
            grow(n);
        return m_pos;
    }
    void advance(char *pos) { m_pos = pos; }
    void putUnsafe(char c) { *m_pos++ = c; }

    // Where the next byte goes; bytesSince(mark) copies what was written after it, or
    // gives nothing when those bytes have already gone to the sink.
    struct Mark
    {
        int drains;
        qsizetype offset;
    };
    Mark mark() const { return {m_drains, m_pos - m_out.constData()}; }
    std::optional<QByteArray> bytesSince(Mark mark) const
    {
        if (mark.drains != m_drains)
            return std::nullopt;
        return QByteArray(m_out.constData() + mark.offset, (m_pos - m_out.constData()) - mark.offset);
    }

    QByteArray take()
    {
        m_out.truncate(m_pos - m_out.constData());
        m_out.squeeze();
        return std::move(m_out);
    }

    // Hands what is left to the sink; false when the sink failed at any point.
    bool finish()
    {
        drain();
        return !m_failed;
    }

private:
    void grow(qsizetype n)
    {
        if (m_sink) {
            drain();
            if (m_end - m_pos >= n)
                return;
        }
        const qsizetype used = m_pos - m_out.constData();
        m_out.resize(std::max(used * 2, used + n) + 4096);
        m_pos = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }

    void drain()
    {
        const qsizetype used = m_pos - m_out.constData();
        // After a failure the rest is still produced but dropped: the writer cannot stop.
        if (used > 0 && !m_failed && !(*m_sink)(QByteArrayView(m_out.constData(), used)))
            m_failed = true;
        m_pos = m_out.data();
        ++m_drains;
    }

    const Sink *m_sink = nullptr;
    bool m_failed = false;
    int m_drains = 0;
    QByteArray m_out;
    char *m_pos = nullptr;
    char *m_end = nullptr;
};

// Found by RapidJSON's writer through argument-dependent lookup: one capacity check per
// token instead of one per byte.
void PutReserve(ByteArrayStream &stream, std::size_t count)
{
    stream.ensure(static_cast<qsizetype>(count));
}
void PutUnsafe(ByteArrayStream &stream, char c)
{
    stream.putUnsafe(c);
}

// Whether any of the eight bytes in word is a control character, '"' or '\\'.
constexpr bool needsEscape(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    return ((word - ones * 0x20) & ~word & highs) || hasZero(word ^ (ones * '"')) ||
           hasZero(word ^ (ones * '\\'));
}

// Appends utf8 as a JSON string body with RapidJSON's escapes: only '"', '\\' and control
// characters, the common ones by letter, the rest as \u00XX.
void appendEscaped(ByteArrayStream &stream, const char *text, const char *end)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Bounded chunks keep the reservation small even for a huge note.
    constexpr qsizetype chunk = 64 * 1024;
    constexpr qsizetype maxEscapeLength = 6;
    while (text < end) {
        const char *const stop = text + std::min<qsizetype>(chunk, end - text);
        char *out = stream.ensure((stop - text) * maxEscapeLength);
        while (text < stop) {
            while (stop - text >= 8) {
                quint64 word;
                std::memcpy(&word, text, sizeof word);
                if (needsEscape(word))
                    break;
                std::memcpy(out, text, sizeof word);
                out += 8;
                text += 8;
            }
            for (const char *const blockEnd = std::min(text + 8, stop); text < blockEnd; ++text) {
                const auto c = static_cast<unsigned char>(*text);
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *out++ = static_cast<char>(c);
                    continue;
                }
                *out++ = '\\';
                switch (c) {
                case '"':
                case '\\':
                    *out++ = static_cast<char>(c);
                    break;
                case '\b':
                    *out++ = 'b';
                    break;
                case '\t':
                    *out++ = 't';
                    break;
                case '\n':
                    *out++ = 'n';
                    break;
                case '\f':
                    *out++ = 'f';
                    break;
                case '\r':
                    *out++ = 'r';
                    break;
                default:
                    *out++ = 'u';
                    *out++ = '0';
                    *out++ = '0';
                    *out++ = hex[c >> 4];
                    *out++ = hex[c & 0xF];
                }
            }
        }
        stream.advance(out);
    }
}

// A JSON string value, quotes included, as the writer below produces it.
QByteArray encodeString(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray utf8(encoder.requiredSpace(text.size()), Qt::Uninitialized);
    utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.constData());
    ByteArrayStream stream(utf8.size() + 16);
    stream.Put('"');
    appendEscaped(stream, utf8.constData(), utf8.constData() + utf8.size());
    stream.Put('"');
    return stream.take();
}

using JsonWriter = rapidjson::PrettyWriter<ByteArrayStream>;

class DocumentWriter
{
public:
    explicit DocumentWriter(ByteArrayStream &stream) : m_stream(stream), m_writer(stream)
    {
        m_writer.SetIndent(' ', 2);
    }

    void key(std::string_view name)
    {
        m_writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }

    // The writer places the separator and indentation; the text itself is escaped here,
    // a run of plain bytes at a time.
    void string(QStringView text)
    {
        m_writer.RawValue("", 0, rapidjson::kStringType);
        stringBody(text);
    }

    // The quoted, escaped text; the writer has placed the separator.
    void stringBody(QStringView text)
    {
        m_scratch.resize(static_cast<std::size_t>(m_encoder.requiredSpace(text.size())));
        const char *end = m_encoder.appendToBuffer(m_scratch.data(), text);
        m_stream.Put('"');
        appendEscaped(m_stream, m_scratch.data(), end);
        m_stream.Put('"');
    }

    // The bulk of the document, kept encoded with the record between writes: the first
    // write encodes into the output and keeps a copy, later ones copy it back.
    void content(const Note &note)
    {
        m_writer.RawValue("", 0, rapidjson::kStringType);
        bool encodedHere = false;
        const QByteArray &encoded = note.encodedContent([&](QStringView text) {
            encodedHere = true;
            const ByteArrayStream::Mark start = m_stream.mark();
            stringBody(text);
            if (std::optional<QByteArray> written = m_stream.bytesSince(start))
                return *std::move(written);
            // Rare: the text straddled a piece handed to the sink; encode it once more.
            return encodeString(text);
        });
        if (!encodedHere) {
            char *out = m_stream.ensure(encoded.size());
            std::memcpy(out, encoded.constData(), static_cast<std::size_t>(encoded.size()));
            m_stream.advance(out + encoded.size());
        }
    }

    void timestamp(const Timestamp &time)
    {
        m_scratch.clear();
        time.appendTo(m_scratch);
        m_writer.String(m_scratch.data(), static_cast<rapidjson::SizeType>(m_scratch.size()));
    }

    void optionalTimestamp(const std::optional<Timestamp> &time)
    {
        if (time)
            timestamp(*time);
        else
            m_writer.Null();
    }

    void folder(const Folder &folder)
    {
        m_writer.StartObject();
        key("id");
        string(folder.id());
        key("name");
        string(folder.name());
        key("orderIndex");
        m_writer.Int64(folder.orderIndex());
        key("iconName");
        string(folder.iconName());
        key("colorValue");
        m_writer.Uint(folder.colorValue());
        key("isDeleted");
        m_writer.Bool(folder.isDeleted());
        key("isProtected");
        m_writer.Bool(folder.isProtected());
        key("password");
        if (folder.password())
            string(*folder.password());
        else
            m_writer.Null();
        key("createdAt");
        timestamp(folder.createdAt());
        m_writer.EndObject();
    }

    void note(const Note &note)
    {
        m_writer.StartObject();
        key("id");
        string(note.id());
        key("folderId");
        string(note.folderId());
        key("title");
        string(note.title());
        key("content");
        content(note);
        key("orderIndex");
        m_writer.Int64(note.orderIndex());
        key("isFavorite");
        m_writer.Bool(note.isFavorite());
        key("isPinned");
        m_writer.Bool(note.isPinned());
        key("isDeleted");
        m_writer.Bool(note.isDeleted());
        key("deletedAt");
        optionalTimestamp(note.deletedAt());
        key("tags");
        m_writer.StartArray();
        for (const QString &tag : note.tags())
            string(tag);
        m_writer.EndArray();
        key("createdAt");
        timestamp(note.createdAt());
        key("updatedAt");
        timestamp(note.updatedAt());
        m_writer.EndObject();
    }

    void document(const AppData &data)
    {
        m_writer.StartObject();
        key("app");
        m_writer.String("QuillBay");
        key("version");
        string(data.version);
        key("exportedAt");
        timestamp(data.exportedAt);
        key("folders");
        m_writer.StartArray();
        for (const Folder &f : data.folders)
            folder(f);
        m_writer.EndArray();
        key("notes");
        m_writer.StartArray();
        for (const Note &n : data.notes)
            note(n);
        m_writer.EndArray();
        m_writer.EndObject();
    }

private:
    ByteArrayStream &m_stream;
    JsonWriter m_writer;
    // Stateless: a lone surrogate at the end of one text must not carry into the next.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::string m_scratch;
};

} // namespace

QByteArray AppData::toJson() const
{
    // A rough size guess saves most of the regrowth for large collections.
    qsizetype estimate = 4096 + folders.size() * 400;
    for (const Note &n : notes)
        estimate += 400 + n.content().size() * 3 / 2;
    ByteArrayStream stream(estimate);
    DocumentWriter(stream).document(*this);
    return stream.take();
}

bool AppData::writeJson(const std::function<bool(QByteArrayView)> &sink) const
{
    constexpr qsizetype pieceSize = 1024 * 1024;
    ByteArrayStream stream(pieceSize, &sink);
    DocumentWriter(stream).document(*this);
    return stream.finish();
}

std::optional<AppData> AppData::fromJson(QByteArrayView json)
{
    return readDocument(json);
}

std::optional<AppData> AppData::fromJson(QByteArray json)
{
    return readDocument(std::move(json));
}

bool operator==(const AppData &a, const AppData &b)
{
    return a.version == b.version && a.exportedAt.isIdentical(b.exportedAt) && a.exportedAt == b.exportedAt &&
           a.folders == b.folders && a.notes == b.notes;
}

} // namespace qb
