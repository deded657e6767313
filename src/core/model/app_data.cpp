#include "core/model/app_data.h"

#include "core/model/document_reader.h"

#include <QStringEncoder>

#include <rapidjson/prettywriter.h>

#include <string>

namespace qb {

namespace {

// Output stream for RapidJSON's writer that fills a QByteArray directly, so the document
// is never held twice.
class ByteArrayStream
{
public:
    using Ch = char;

    explicit ByteArrayStream(qsizetype initialCapacity)
    {
        m_out.resize(initialCapacity);
        m_pos = m_out.data();
        m_end = m_pos + m_out.size();
    }

    void Put(char c)
    {
        if (m_pos == m_end) [[unlikely]]
            grow();
        *m_pos++ = c;
    }
    void Flush() {}

    QByteArray take()
    {
        m_out.truncate(m_pos - m_out.constData());
        m_out.squeeze();
        return std::move(m_out);
    }

private:
    void grow()
    {
        const qsizetype used = m_pos - m_out.constData();
        m_out.resize(used * 2 + 4096);
        m_pos = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }

    QByteArray m_out;
    char *m_pos = nullptr;
    char *m_end = nullptr;
};

using JsonWriter = rapidjson::PrettyWriter<ByteArrayStream>;

class DocumentWriter
{
public:
    explicit DocumentWriter(ByteArrayStream &stream) : m_writer(stream) { m_writer.SetIndent(' ', 2); }

    void key(std::string_view name)
    {
        m_writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }

    void string(QStringView text)
    {
        m_scratch.resize(static_cast<std::size_t>(m_encoder.requiredSpace(text.size())));
        char *end = m_encoder.appendToBuffer(m_scratch.data(), text);
        m_writer.String(m_scratch.data(), static_cast<rapidjson::SizeType>(end - m_scratch.data()));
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
        m_writer.Int(folder.orderIndex());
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
        string(note.content());
        key("orderIndex");
        m_writer.Int(note.orderIndex());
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
    JsonWriter m_writer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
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

std::optional<AppData> AppData::fromJson(QByteArrayView json)
{
    return readDocument(json);
}

} // namespace qb
