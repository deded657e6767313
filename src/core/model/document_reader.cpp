#include "core/model/document_reader.h"

// RapidJSON scans the text of strings 16 bytes at a time with SSE2 when it parses a
// NUL-terminated buffer in place. Its aligned loads may read up to 15 bytes past the
// terminator (never past a page), which address sanitizers report: they get the byte-wise
// scan. The define is local to this file: the RapidJSON writers in other files, whose
// string scan would use SSE2 as well, keep the byte-wise one, and none of the code this
// file shares with them depends on the define.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define RAPIDJSON_SSE2
#endif
#else
#define RAPIDJSON_SSE2
#endif
#endif

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QB_READER_SSE2
#endif

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qb {

namespace {

// Deeper documents are refused before they can cost time or memory.
constexpr int maxNesting = 64;

// Contents this long or longer are decoded after the parse, and the decoding is shared with
// a second thread once they add up to parallelContentBytes.
constexpr std::size_t deferredContentBytes = 256;
constexpr std::size_t parallelContentBytes = 1 << 20;

// Folder ids whose text notes share; a document naming more keeps copies of the rest.
constexpr std::size_t maxSharedFolderIds = 4096;

// Validates UTF-8 and counts the UTF-16 units it decodes to, writing them to out when
// Decode is set; -1 when invalid (overlong forms, surrogates and values beyond U+10FFFF
// included). One walker for both, so the counting and the decoding pass accept exactly
// the same texts.
template <bool Decode> qsizetype walkUtf8(const char *text, std::size_t size, [[maybe_unused]] char16_t *out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const auto put = [&](char32_t unit) {
        if constexpr (Decode)
            *out++ = static_cast<char16_t>(unit);
    };
    std::size_t i = 0;
    qsizetype units = 0;
    while (i < size) {
#ifdef QB_READER_SSE2
        // Most text is ASCII: 16 bytes become 16 units at once.
        if (i + 16 <= size) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            if (_mm_movemask_epi8(block) == 0) {
                if constexpr (Decode) {
                    const __m128i zero = _mm_setzero_si128();
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(block, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(block, zero));
                    out += 16;
                }
                i += 16;
                units += 16;
                continue;
            }
        }
#endif
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, s + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k)
                    put(s[i + k]);
                i += 8;
                units += 8;
                continue;
            }
        }
        const unsigned c = s[i];
        if (c < 0x80) {
            put(c);
            ++i;
            ++units;
            continue;
        }
        const auto continuation = [&](std::size_t at) { return at < size && (s[at] & 0xC0) == 0x80; };
        if (c < 0xC2) {
            return -1;
        } else if (c < 0xE0) {
            if (!continuation(i + 1))
                return -1;
            put(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            ++units;
        } else if (c < 0xF0) {
            if (!continuation(i + 1) || !continuation(i + 2))
                return -1;
            if ((c == 0xE0 && s[i + 1] < 0xA0) || (c == 0xED && s[i + 1] >= 0xA0))
                return -1;
            put(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
            ++units;
        } else if (c < 0xF5) {
            if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3))
                return -1;
            if ((c == 0xF0 && s[i + 1] < 0x90) || (c == 0xF4 && s[i + 1] >= 0x90))
                return -1;
            const char32_t point =
                ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            put(0xD800 + ((point - 0x10000) >> 10));
            put(0xDC00 + ((point - 0x10000) & 0x3FF));
            i += 4;
            units += 2;
        } else {
            return -1;
        }
    }
    return units;
}

qsizetype utf16Length(const char *text, std::size_t size)
{
    return walkUtf8<false>(text, size, nullptr);
}

// Decodes into out, which has room for size units; the number of units written, or -1.
qsizetype decodeUtf8(const char *text, std::size_t size, char16_t *out)
{
    return walkUtf8<true>(text, size, out);
}

// The value of four hexadecimal digits at pos; -1 when any is missing.
int hexUnit(QByteArrayView json, qsizetype pos)
{
    if (pos + 4 > json.size())
        return -1;
    int value = 0;
    for (qsizetype i = pos; i < pos + 4; ++i) {
        const char c = json[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Whether the backslash at pos starts an escape: it does when the run of backslashes it
// ends, counted from from on, is odd.
bool isEscapeStart(QByteArrayView json, qsizetype pos, qsizetype from)
{
    qsizetype run = pos;
    while (run > from && json[run - 1] == '\\')
        --run;
    return (pos - run) % 2 == 0;
}

// Whether the "\\u" at pos (not before from) is the escape of a lone surrogate.
bool isLoneSurrogateEscape(QByteArrayView json, qsizetype pos, qsizetype from)
{
    const char *const begin = json.data();
    if (!isEscapeStart(json, pos, from))
        return false;
    const int unit = hexUnit(json, pos + 2);
    if (unit < 0xD800 || unit > 0xDFFF)
        return false;
    if (unit <= 0xDBFF) {
        if (pos + 7 < json.size() && begin[pos + 6] == '\\' && begin[pos + 7] == 'u') {
            const int low = hexUnit(json, pos + 8);
            if (low >= 0xDC00 && low <= 0xDFFF)
                return false;
        }
        return true;
    }
    // A low half is lone unless it ends a pair.
    if (pos - 6 < from || begin[pos - 6] != '\\' || begin[pos - 5] != 'u')
        return true;
    const int high = hexUnit(json, pos - 4);
    return high < 0xD800 || high > 0xDBFF || !isEscapeStart(json, pos - 6, from);
}

// RapidJSON refuses the escape of a lone surrogate, which text reads as U+FFFD instead.
// The position of the next such escape from `from` on, or -1. Backslashes occur only
// inside strings, each starting an escape.
qsizetype nextLoneSurrogate(QByteArrayView json, qsizetype from)
{
    const char *const begin = json.data();
    qsizetype i = from;
#ifdef QB_READER_SSE2
    // "\\u" is rare, and other escapes (a line break is one) are common: the pair is looked
    // for 16 positions at a time.
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i u = _mm_set1_epi8('u');
    for (; i + 17 <= json.size(); i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i + 1));
        auto pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, backslash)) &
                                           _mm_movemask_epi8(_mm_cmpeq_epi8(next, u)));
        for (; pairs != 0; pairs &= pairs - 1) {
            const qsizetype at = i + std::countr_zero(pairs);
            if (isLoneSurrogateEscape(json, at, from))
                return at;
        }
    }
#endif
    for (; i + 1 < json.size(); ++i) {
        if (begin[i] == '\\' && begin[i + 1] == 'u' && isLoneSurrogateEscape(json, i, from))
            return i;
    }
    return -1;
}

// The replacement escape has the same length, so it is written over the document.
void replaceLoneSurrogates(QByteArray &json)
{
    for (qsizetype at = nextLoneSurrogate(json, 0); at >= 0; at = nextLoneSurrogate(json, at + 6))
        std::memcpy(json.data() + at + 2, "FFFD", 4);
}

// Appends utf8 as a JSON string, quotes included: quotation mark, backslash and control
// characters escaped, everything else as it is.
void appendJsonString(std::string &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && c != '"' && c != '\\') {
            out += c;
            continue;
        }
        out += '\\';
        switch (c) {
        case '"':
        case '\\':
            out += c;
            break;
        case '\b':
            out += 'b';
            break;
        case '\t':
            out += 't';
            break;
        case '\n':
            out += 'n';
            break;
        case '\f':
            out += 'f';
            break;
        case '\r':
            out += 'r';
            break;
        default:
            out += "u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    out += '"';
}

enum class Field : quint8
{
    Ignored,
    // document
    Version,
    ExportedAt,
    Folders,
    Notes,
    // note and folder
    Id,
    FolderId,
    Title,
    Content,
    OrderIndex,
    IsFavorite,
    IsPinned,
    IsDeleted,
    DeletedAt,
    Tags,
    CreatedAt,
    UpdatedAt,
    Name,
    IconName,
    ColorValue,
    IsProtected,
    Password,
};

struct FieldName
{
    std::string_view name;
    Field field;
};

constexpr std::array documentFields = {
    FieldName{"version", Field::Version},
    FieldName{"exportedAt", Field::ExportedAt},
    FieldName{"folders", Field::Folders},
    FieldName{"notes", Field::Notes},
};

constexpr std::array noteFields = {
    FieldName{"id", Field::Id},
    FieldName{"folderId", Field::FolderId},
    FieldName{"title", Field::Title},
    FieldName{"content", Field::Content},
    FieldName{"orderIndex", Field::OrderIndex},
    FieldName{"isFavorite", Field::IsFavorite},
    FieldName{"isPinned", Field::IsPinned},
    FieldName{"isDeleted", Field::IsDeleted},
    FieldName{"deletedAt", Field::DeletedAt},
    FieldName{"tags", Field::Tags},
    FieldName{"createdAt", Field::CreatedAt},
    FieldName{"updatedAt", Field::UpdatedAt},
};

constexpr std::array folderFields = {
    FieldName{"id", Field::Id},
    FieldName{"name", Field::Name},
    FieldName{"orderIndex", Field::OrderIndex},
    FieldName{"iconName", Field::IconName},
    FieldName{"colorValue", Field::ColorValue},
    FieldName{"isDeleted", Field::IsDeleted},
    FieldName{"isProtected", Field::IsProtected},
    FieldName{"password", Field::Password},
    FieldName{"createdAt", Field::CreatedAt},
};

template <std::size_t N> Field lookUp(const std::array<FieldName, N> &fields, std::string_view key)
{
    for (const FieldName &entry : fields) {
        if (entry.name == key)
            return entry.field;
    }
    return Field::Ignored;
}

enum class Place : quint8
{
    Start,
    Document,
    FolderList,
    NoteList,
    Folder,
    Note,
    Tags,
    Done
};

// SAX handler: builds the records while RapidJSON reads. Returning false from any event
// stops the parse, and the caller then drops everything built so far.
// A key given twice counts with its last value, as in a tree-building reader.
class DocumentHandler
{
public:
    explicit DocumentHandler(const Timestamp &readTime) : m_readTime(readTime)
    {
        m_data.exportedAt = readTime;
    }

    // The text of notes stays where it lies in the document until the parse has ended, so
    // long contents are decoded then, two threads each taking half of the bytes.
    void deferContents() { m_deferContents = true; }

    // The document read; empty when a deferred text is not UTF-8.
    std::optional<AppData> takeData()
    {
        if (!decodeDeferredContents())
            return std::nullopt;
        m_data.notes.reserve(static_cast<qsizetype>(m_notes.size()));
        for (NoteInit &note : m_notes)
            m_data.notes.append(Note(std::move(note)));
        m_notes.clear();
        return std::move(m_data);
    }
    bool isComplete() const { return m_place == Place::Done; }

    bool StartObject()
    {
        if (++m_depth > maxNesting)
            return false;
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (m_place) {
        case Place::Start:
            m_place = Place::Document;
            return true;
        case Place::FolderList:
            m_folder = FolderInit{};
            m_folder.iconName = folderIconName();
            m_hasId = m_hasName = false;
            m_place = Place::Folder;
            return true;
        case Place::NoteList:
            m_note = NoteInit{};
            m_note.title = untitled();
            m_hasId = m_hasFolderId = false;
            m_place = Place::Note;
            return true;
        case Place::Document:
        case Place::Folder:
        case Place::Note:
            return skipValue();
        case Place::Tags:
            openTagContainer('{');
            return true;
        case Place::Done:
            return false;
        }
        return false;
    }

    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (utf16Length(text, length) < 0)
            return false;
        if (m_skipDepth > 0)
            return true;
        const std::string_view key(text, length);
        switch (m_place) {
        case Place::Document:
            m_field = lookUp(documentFields, key);
            return true;
        case Place::Folder:
            m_field = lookUp(folderFields, key);
            return true;
        case Place::Note:
            m_field = lookUp(noteFields, key);
            return true;
        case Place::Tags:
            // Only inside an object that is a tag
            tagSeparator();
            appendJsonString(m_tagText, key);
            m_tagText += ':';
            m_tagComma = false;
            return true;
        default:
            return false;
        }
    }

    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        switch (m_place) {
        case Place::Tags:
            return closeTagContainer('}');
        case Place::Document:
            m_place = Place::Done;
            return true;
        case Place::Folder:
            if (!m_hasId || !m_hasName)
                return false;
            if (!m_folder.createdAt)
                m_folder.createdAt = m_readTime;
            if (m_folderIds.size() < maxSharedFolderIds)
                m_folderIds.insert_or_assign(m_folderIdText, m_folder.id);
            m_data.folders.append(Folder(std::move(m_folder)));
            m_place = Place::FolderList;
            return true;
        case Place::Note:
            if (!m_hasId || !m_hasFolderId)
                return false;
            if (!m_note.createdAt)
                m_note.createdAt = m_readTime;
            if (!m_note.updatedAt)
                m_note.updatedAt = m_readTime;
            m_notes.push_back(std::move(m_note));
            m_place = Place::NoteList;
            return true;
        default:
            return false;
        }
    }

    bool StartArray()
    {
        if (++m_depth > maxNesting)
            return false;
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_field == Field::Ignored &&
            (m_place == Place::Document || m_place == Place::Folder || m_place == Place::Note))
            return skipValue();
        switch (m_place) {
        case Place::Document:
            if (m_field == Field::Folders) {
                m_data.folders.clear();
                m_place = Place::FolderList;
                return true;
            }
            if (m_field == Field::Notes) {
                if (!dropNotes())
                    return false;
                m_place = Place::NoteList;
                return true;
            }
            return false;
        case Place::Note:
            if (m_field != Field::Tags)
                return false;
            m_note.tags.clear();
            m_place = Place::Tags;
            return true;
        case Place::Tags:
            openTagContainer('[');
            return true;
        default:
            return false;
        }
    }

    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        switch (m_place) {
        case Place::FolderList:
        case Place::NoteList:
            m_place = Place::Document;
            return true;
        case Place::Tags:
            if (m_tagDepth > 0)
                return closeTagContainer(']');
            m_place = Place::Note;
            return true;
        default:
            return false;
        }
    }

    bool Null()
    {
        if (skipping())
            return true;
        if (m_place == Place::Tags) {
            tagScalar("null");
            return true;
        }
        if (!inRecord())
            return false;
        // Null stands for an absent member: back to the default.
        switch (m_field) {
        case Field::Version:
            m_data.version = QString::fromLatin1(documentVersion);
            return true;
        case Field::ExportedAt:
            m_data.exportedAt = m_readTime;
            return true;
        case Field::Folders:
            m_data.folders.clear();
            return true;
        case Field::Notes:
            return dropNotes();
        case Field::Id:
            m_hasId = false;
            return true;
        case Field::FolderId:
            m_hasFolderId = false;
            return true;
        case Field::Name:
            m_hasName = false;
            return true;
        case Field::Title:
            m_note.title = untitled();
            return true;
        case Field::Content:
            m_note.content.clear();
            return dropDeferredContent();
        case Field::OrderIndex:
            m_note.orderIndex = m_folder.orderIndex = 0;
            return true;
        case Field::IsFavorite:
            m_note.isFavorite = false;
            return true;
        case Field::IsPinned:
            m_note.isPinned = false;
            return true;
        case Field::IsDeleted:
            m_note.isDeleted = m_folder.isDeleted = false;
            return true;
        case Field::IsProtected:
            m_folder.isProtected = false;
            return true;
        case Field::DeletedAt:
            m_note.deletedAt.reset();
            return true;
        case Field::Tags:
            m_note.tags.clear();
            return true;
        case Field::CreatedAt:
            m_note.createdAt.reset();
            m_folder.createdAt.reset();
            return true;
        case Field::UpdatedAt:
            m_note.updatedAt.reset();
            return true;
        case Field::IconName:
            m_folder.iconName = folderIconName();
            return true;
        case Field::ColorValue:
            m_folder.colorValue = defaultFolderColor;
            return true;
        case Field::Password:
            m_folder.password.reset();
            return true;
        case Field::Ignored:
            return true;
        }
        return false;
    }

    bool Bool(bool value)
    {
        if (skipping())
            return true;
        if (m_place == Place::Tags) {
            tagScalar(value ? "true" : "false");
            return true;
        }
        if (!inRecord())
            return false;
        switch (m_field) {
        case Field::IsFavorite:
            m_note.isFavorite = value;
            return true;
        case Field::IsPinned:
            m_note.isPinned = value;
            return true;
        case Field::IsDeleted:
            m_note.isDeleted = m_folder.isDeleted = value;
            return true;
        case Field::IsProtected:
            m_folder.isProtected = value;
            return true;
        case Field::Ignored:
            return true;
        default:
            return false;
        }
    }

    // Never called: numbers arrive as text.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }

    // Numbers arrive as their text (see readDocument): integers are read here with a
    // range check, and fractions are only ever turned into tag text.
    bool RawNumber(const char *text, rapidjson::SizeType length, bool)
    {
        if (skipping())
            return true;
        const std::string_view number(text, length);
        const bool integral = number.find_first_of(".eE") == std::string_view::npos;
        if (m_place == Place::Tags) {
            tagScalar(numberText(number, integral));
            return true;
        }
        if (!inRecord())
            return false;
        if (m_field == Field::Ignored)
            return true;
        if (!integral)
            return false;
        switch (m_field) {
        case Field::OrderIndex:
            m_note.orderIndex = m_folder.orderIndex = saturatedInteger(number);
            return true;
        case Field::ColorValue:
            m_folder.colorValue = wrappedInteger(number);
            return true;
        default:
            return false;
        }
    }

    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        if (skipping() || (inRecord() && m_field == Field::Ignored))
            return utf16Length(text, length) >= 0;
        if (m_place == Place::Tags && m_tagDepth > 0) {
            tagSeparator();
            appendJsonString(m_tagText, std::string_view(text, length));
            m_tagComma = true;
            return true;
        }
        if (m_place == Place::Tags) {
            std::optional<QString> tag = decode(text, length);
            if (!tag)
                return false;
            m_note.tags.append(std::move(*tag));
            return true;
        }
        if (!inRecord())
            return false;
        switch (m_field) {
        case Field::Version:
            return assignText(text, length, m_data.version);
        case Field::ExportedAt:
            return timestamp(text, length, m_data.exportedAt);
        case Field::Folders:
        case Field::Notes:
        case Field::OrderIndex:
        case Field::IsFavorite:
        case Field::IsPinned:
        case Field::IsDeleted:
        case Field::IsProtected:
        case Field::ColorValue:
        case Field::Tags:
            return false;
        case Field::Id:
            m_hasId = true;
            if (!assignText(text, length, m_note.id))
                return false;
            m_folder.id = m_note.id;
            if (m_place == Place::Folder)
                m_folderIdText.assign(text, length);
            return true;
        case Field::FolderId:
            m_hasFolderId = true;
            return assignFolderId(text, length);
        case Field::Name:
            m_hasName = true;
            return assignText(text, length, m_folder.name);
        case Field::Title:
            return assignText(text, length, m_note.title);
        case Field::Content:
            if (!dropDeferredContent())
                return false;
            if (m_deferContents && m_place == Place::Note && length >= deferredContentBytes) {
                m_note.content.clear();
                m_deferred.push_back({m_notes.size(), text, length});
                return true;
            }
            return assignText(text, length, m_note.content);
        case Field::IconName:
            return assignText(text, length, m_folder.iconName);
        case Field::Password:
            return assignText(text, length, m_folder.password);
        case Field::DeletedAt: {
            Timestamp time = m_readTime;
            if (!timestamp(text, length, time))
                return false;
            m_note.deletedAt = time;
            return true;
        }
        case Field::CreatedAt: {
            Timestamp time = m_readTime;
            if (!timestamp(text, length, time))
                return false;
            m_note.createdAt = m_folder.createdAt = time;
            return true;
        }
        case Field::UpdatedAt: {
            Timestamp time = m_readTime;
            if (!timestamp(text, length, time))
                return false;
            m_note.updatedAt = time;
            return true;
        }
        case Field::Ignored:
            return true;
        }
        return false;
    }

private:
    static const QString &untitled()
    {
        static const QString text = QStringLiteral("Untitled Note");
        return text;
    }
    static const QString &folderIconName()
    {
        static const QString text = QStringLiteral("folder");
        return text;
    }

    template <typename Target> bool assignText(const char *text, std::size_t length, Target &target)
    {
        std::optional<QString> value = decode(text, length);
        if (!value)
            return false;
        target = std::move(*value);
        return true;
    }

    // A later value, or null, stands in for the current note's deferred content; that text
    // must still be UTF-8, as it would have had to be when read at once.
    bool dropDeferredContent()
    {
        if (m_place != Place::Note || m_deferred.empty() || m_deferred.back().note != m_notes.size())
            return true;
        const DeferredText dropped = m_deferred.back();
        m_deferred.pop_back();
        return utf16Length(dropped.text, dropped.length) >= 0;
    }

    // The notes read so far give way to a later list (or null), each text checked as above.
    bool dropNotes()
    {
        const bool valid = std::all_of(m_deferred.cbegin(), m_deferred.cend(), [](const DeferredText &text) {
            return utf16Length(text.text, text.length) >= 0;
        });
        m_deferred.clear();
        m_notes.clear();
        return valid;
    }

    bool decodeDeferredContents()
    {
        const auto decodeRange = [this](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const DeferredText &text = m_deferred[i];
                std::optional<QString> content = decode(text.text, text.length);
                if (!content)
                    return false;
                m_notes[text.note].content = std::move(*content);
            }
            return true;
        };
        std::size_t total = 0;
        for (const DeferredText &text : m_deferred)
            total += text.length;
        std::size_t half = 0;
        for (std::size_t bytes = 0; half < m_deferred.size() && bytes < total / 2; ++half)
            bytes += m_deferred[half].length;
        // A small document is not worth a second thread.
        if (total < parallelContentBytes)
            half = m_deferred.size();
        // Each half writes only its own notes' content.
        std::atomic<bool> laterValid = true;
        QSemaphore laterDone;
        const bool started = half < m_deferred.size() && QThreadPool::globalInstance()->tryStart([&] {
            laterValid = decodeRange(half, m_deferred.size());
            laterDone.release();
        });
        const bool earlierValid = decodeRange(0, half);
        if (started)
            laterDone.acquire();
        else
            laterValid = decodeRange(half, m_deferred.size());
        m_deferred.clear();
        return earlierValid && laterValid;
    }

    // The notes of one folder share one copy of its id: less memory, and the passes over
    // all notes that compare folder ids read the same few texts.
    bool assignFolderId(const char *text, std::size_t length)
    {
        const std::string_view utf8(text, length);
        if (const auto known = m_folderIds.find(utf8); known != m_folderIds.end()) {
            m_note.folderId = known->second;
            return true;
        }
        if (!assignText(text, length, m_note.folderId))
            return false;
        if (m_folderIds.size() < maxSharedFolderIds)
            m_folderIds.emplace(utf8, m_note.folderId);
        return true;
    }

    // Decoded text, sized exactly (a general conversion keeps room for the worst case, which
    // would double the memory of Japanese text); empty when the bytes are not UTF-8.
    static std::optional<QString> decode(const char *text, std::size_t length)
    {
        // A long text is measured first, so a huge note never holds, even for a moment,
        // room for more units than it has.
        constexpr std::size_t longText = 1 << 20;
        if (length > longText) {
            const qsizetype units = utf16Length(text, length);
            if (units < 0)
                return std::nullopt;
            QString result(units, Qt::Uninitialized);
            decodeUtf8(text, length, reinterpret_cast<char16_t *>(result.data()));
            return result;
        }
        // Decoded straight into the text's own storage, which never needs more units than
        // bytes; text that is not all ASCII then gives back the room it did not use.
        QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
        const qsizetype units = decodeUtf8(text, length, reinterpret_cast<char16_t *>(result.data()));
        if (units < 0)
            return std::nullopt;
        if (units < static_cast<qsizetype>(length)) {
            result.truncate(units);
            result.squeeze();
        }
        return result;
    }

    static bool timestamp(const char *text, std::size_t length, Timestamp &out)
    {
        const std::optional<Timestamp> time = Timestamp::parse(std::string_view(text, length));
        if (!time)
            return false;
        out = *time;
        return true;
    }

    bool skipping() const { return m_skipDepth > 0; }
    bool inRecord() const
    {
        return m_place == Place::Document || m_place == Place::Folder || m_place == Place::Note;
    }

    // Starts skipping a container that is the value of an ignored member.
    bool skipValue()
    {
        if (m_field != Field::Ignored)
            return false;
        m_skipDepth = 1;
        return true;
    }

    template <typename T> static bool parseWhole(std::string_view number, T &value)
    {
        const char *end = number.data() + number.size();
        const auto result = std::from_chars(number.data(), end, value);
        return result.ec == std::errc() && result.ptr == end;
    }

    // A tag's text for a number: an integer in decimal, a fraction in its shortest form;
    // a value too large or too small for its type keeps the document's own digits.
    static std::string numberText(std::string_view number, bool integral)
    {
        if (integral) {
            qint64 value = 0;
            if (parseWhole(number, value))
                return std::to_string(value);
            quint64 large = 0;
            return parseWhole(number, large) ? std::to_string(large) : std::string(number);
        }
        double value = 0;
        if (!parseWhole(number, value) || !std::isfinite(value))
            return std::string(number);
        std::array<char, 32> buffer{};
        const char *end = rapidjson::internal::dtoa(value, buffer.data());
        return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    }

    // An integer, held at the 64-bit limits when it lies beyond them (a position keeps
    // its place at the end of the order).
    static qint64 saturatedInteger(std::string_view number)
    {
        qint64 value = 0;
        if (parseWhole(number, value))
            return value;
        return number.starts_with('-') ? std::numeric_limits<qint64>::min()
                                       : std::numeric_limits<qint64>::max();
    }

    // An integer modulo 2^32, as a 32-bit colour takes it: -1 is 0xFFFFFFFF, so colours
    // written as signed numbers keep their value.
    static quint32 wrappedInteger(std::string_view number)
    {
        const bool negative = number.starts_with('-');
        quint32 value = 0;
        for (const char digit : number.substr(negative ? 1 : 0))
            value = value * 10 + static_cast<quint32>(digit - '0');
        return negative ? 0U - value : value;
    }

    // A tag that is an object or an array is its compact JSON text.
    void openTagContainer(char bracket)
    {
        if (m_tagDepth == 0) {
            m_tagText.clear();
            m_tagComma = false;
        }
        tagSeparator();
        m_tagText += bracket;
        m_tagComma = false;
        ++m_tagDepth;
    }

    bool closeTagContainer(char bracket)
    {
        m_tagText += bracket;
        m_tagComma = true;
        if (--m_tagDepth > 0)
            return true;
        std::optional<QString> tag = decode(m_tagText.data(), m_tagText.size());
        if (!tag)
            return false;
        m_note.tags.append(std::move(*tag));
        return true;
    }

    void tagSeparator()
    {
        if (m_tagComma)
            m_tagText += ',';
    }

    // A scalar tag, or a scalar inside a tag that is an object or an array.
    void tagScalar(std::string_view text)
    {
        if (m_tagDepth == 0) {
            m_note.tags.append(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
            return;
        }
        tagSeparator();
        m_tagText += text;
        m_tagComma = true;
    }

    const Timestamp m_readTime;
    AppData m_data{{}, {}};
    NoteInit m_note;
    FolderInit m_folder;
    // The notes read, made records once their deferred contents are decoded.
    std::vector<NoteInit> m_notes;
    // A note's content, decoded once the parse has ended.
    struct DeferredText
    {
        std::size_t note;
        const char *text;
        std::size_t length;
    };
    bool m_deferContents = false;
    std::vector<DeferredText> m_deferred;
    // The folder's id as written, for the notes that name it.
    std::string m_folderIdText;
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> m_folderIds;
    bool m_hasId = false;
    bool m_hasFolderId = false;
    bool m_hasName = false;
    Place m_place = Place::Start;
    Field m_field = Field::Ignored;
    int m_depth = 0;
    int m_skipDepth = 0;
    int m_tagDepth = 0;
    bool m_tagComma = false;
    std::string m_tagText;
};

// The reading time as its written form reads back, so that a default survives the round
// trip even in the hour that a clock change repeats.
Timestamp readTime()
{
    return Timestamp::fromLocalWallMicros(Timestamp::now().wallMicros());
}

// Why these settings: see readDocument.
constexpr unsigned parseFlags = rapidjson::kParseNumbersAsStringsFlag;

template <unsigned flags, typename Stream> std::optional<AppData> parse(Stream &stream, std::size_t size)
{
    DocumentHandler handler(readTime());
    // Text parsed in place lies in the document until the end.
    if constexpr ((flags & rapidjson::kParseInsituFlag) != 0)
        handler.deferContents();
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
    // RapidJSON takes a NUL byte for the end of the input; text after one is not ignored.
    if (result.IsError() || !handler.isComplete() || stream.Tell() != size)
        return std::nullopt;
    return handler.takeData();
}

} // namespace

std::optional<AppData> readDocument(QByteArrayView json)
{
    // The recursive parser is safe here: the handler refuses a container deeper than
    // maxNesting when it opens, before the parser descends into it.
    // Text is checked for valid UTF-8 by the handler as it decodes, in one pass, rather
    // than by RapidJSON a character at a time.
    // Numbers are taken as text: RapidJSON 1.1's own conversion to double can read out
    // of bounds on long fractions with extreme exponents, and integers need exact checks.
    if (nextLoneSurrogate(json, 0) >= 0)
        return readDocument(json.toByteArray());
    // A byte-order mark is not part of the document.
    if (json.startsWith("\xEF\xBB\xBF"))
        json = json.sliced(3);
    rapidjson::MemoryStream stream(json.data(), static_cast<std::size_t>(json.size()));
    return parse<parseFlags>(stream, static_cast<std::size_t>(json.size()));
}

std::optional<AppData> readDocument(QByteArray json)
{
    // Bytes someone else holds too are read where they lie.
    if (!json.isDetached())
        return readDocument(QByteArrayView(json));
    // Writable, unshared and followed by its NUL terminator: parsed in place, where text
    // without escapes is handed over as it lies.
    replaceLoneSurrogates(json);
    const qsizetype start = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    rapidjson::InsituStringStream stream(json.data() + start);
    return parse<parseFlags | rapidjson::kParseInsituFlag>(stream,
                                                           static_cast<std::size_t>(json.size() - start));
}

} // namespace qb
