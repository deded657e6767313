/*
 * QTest cases for AppData's JSON reading and writing. A large table reads small documents and
 * checks one field each: defaults, odd numbers, surrogate escapes, duplicate keys and non-UTF-8
 * text, plus which documents fromJson rejects outright. Every row is read twice, once from a
 * borrowed QByteArrayView and once from a QByteArray handed over as a temporary, so both reading
 * paths are covered. The writing tests check that toJson reproduces a stored fixture byte for byte
 * and matches RapidJSON's PrettyWriter with a two-space indent. They also check that reading what
 * was written gives an equal collection, and that writeJson splits large output into pieces that
 * join to the toJson text and stops once the sink returns false.
 */
#include "core/model/app_data.h"

#include <QFile>
#include <QTest>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

using namespace Qt::StringLiterals;

namespace qb {

class TestAppData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void absentTimestampsAreTheReadingTime();
    void notesOfAFolderShareItsIdText();
    void manyLongContentsReadTheSameBothWays();
    void writesByteForByte();
    void readsTheWrittenForm();
    void writesEmptyListsAsBrackets();
    void writesTextAsRapidJsonDoes_data();
    void writesTextAsRapidJsonDoes();
    void roundTripKeepsEveryFieldOrderAndMicrosecond();
    void whatIsReadIsWrittenSoThatItReadsBackEqual_data();
    void whatIsReadIsWrittenSoThatItReadsBackEqual();
    void writesInPiecesTheSameText();
    void stopsWritingPiecesWhenTheSinkFails();
    void writesEditsMadeAfterAnEarlierWrite();
};

namespace {

// Dereferences the optional from Timestamp::parse without a check. Every literal passed here must
// therefore be one that parse accepts.
Timestamp at(const char16_t *text)
{
    return *Timestamp::parse(QStringView(text));
}

// Reads a file from the directory named by the QB_MODEL_FIXTURES build definition. A file that
// cannot be opened gives an empty array: writesByteForByte checks for that, and fromJson rejects
// it.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QB_MODEL_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The collection stored in fixtures/document.json.
AppData fixtureDocument()
{
    // The records cover quote, backslash, tab and U+0001 text that must be escaped, non-ASCII and
    // four-byte characters, and timestamps with and without a trailing Z with three or six
    // fraction digits. They also cover a negative orderIndex, a deleted note with deletedAt, and
    // many fields left at their defaults.
    AppData data{
        .folders = {Folder({.id = u"3f0c2a9e-1b7d-4c55-9a1e-0d6b2f4c8e11"_s,
                            .name = u"Work / 仕事"_s,
                            .orderIndex = 0,
                            .iconName = u"work"_s,
                            .colorValue = 0xFF5E6AD2,
                            .isProtected = true,
                            .password = u"$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                                        "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g"_s,
                            .createdAt = at(u"2023-01-15T09:30:00.000")}),
                    Folder({.id = u"b71e2d40-5f3a-4e8b-8c2d-7a9f1e3b6c02"_s,
                            .name = u"Old \"stuff\""_s,
                            .orderIndex = 1,
                            .iconName = u"rocket"_s,
                            .colorValue = 0xFFFFFFFF,
                            .isDeleted = true,
                            .createdAt = at(u"2022-12-31T23:59:59.999999Z")})},
        .notes = {Note({.id = u"0a8f7c6e-2d4b-4f19-8e3a-5c1d9b7e2f40"_s,
                        .folderId = u"3f0c2a9e-1b7d-4c55-9a1e-0d6b2f4c8e11"_s,
                        .title = u"Plan: Q3 — 計画"_s,
                        .content =
                            u"# Heading\n\n- [ ] task\t\"quoted\" \\ back\u0001\nhttps://example.com/a/b 😀"_s,
                        .isFavorite = true,
                        .isPinned = true,
                        .tags = {u"仕事"_s, u"a/b"_s},
                        .createdAt = at(u"2023-02-01T08:00:00.000"),
                        .updatedAt = at(u"2024-05-01T10:00:00.123456")}),
                  Note({.id = u"c4e5f6a7-8b9c-4d0e-9f1a-2b3c4d5e6f70"_s,
                        .folderId = u"default"_s,
                        .title = QString(),
                        .content = QString(),
                        .orderIndex = -3,
                        .isDeleted = true,
                        .deletedAt = at(u"2024-05-02T00:00:00.000Z"),
                        .createdAt = at(u"2024-05-01T00:00:00.000Z"),
                        .updatedAt = at(u"2024-05-02T00:00:00.001Z")})},
        .exportedAt = at(u"2024-06-01T12:00:00.000"),
    };
    return data;
}

// Compares record by record so that a failure names the differing folder or note by its id. A
// failing QCOMPARE on the sizes returns from this helper, so the loops only run when the lengths
// match and actual[i] stays in range.
void compareDocuments(const AppData &actual, const AppData &expected)
{
    QCOMPARE(actual.version, expected.version);
    QVERIFY(actual.exportedAt.isIdentical(expected.exportedAt));
    QCOMPARE(actual.folders.size(), expected.folders.size());
    for (qsizetype i = 0; i < expected.folders.size(); ++i)
        QVERIFY2(actual.folders[i] == expected.folders[i], qPrintable(expected.folders[i].id()));
    QCOMPARE(actual.notes.size(), expected.notes.size());
    for (qsizetype i = 0; i < expected.notes.size(); ++i)
        QVERIFY2(actual.notes[i] == expected.notes[i], qPrintable(expected.notes[i].id()));
}

// A document with one folder and one note; extra members are appended to each record.
QByteArray document(const QByteArray &noteMembers, const QByteArray &folderMembers = {})
{
    // Each members string is spliced in after the last fixed member, so it must begin with a
    // comma. With both empty the result is {"folders": [{"id": "f1", "name": "Folder"}], "notes":
    // [{"id": "n1", "folderId": "f1"}]}.
    return R"({"folders": [{"id": "f1", "name": "Folder")" + folderMembers +
           R"(}], "notes": [{"id": "n1", "folderId": "f1")" + noteMembers + "}]}";
}

// Gives depth nesting levels counting the outer object. For example, depth 3 gives {"x": [[]]}:
// the object plus two arrays.
QByteArray nested(int depth)
{
    return R"({"x": )" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
}

// The text form of one field of a read document, for the table below.
QString probe(const AppData &data, const QString &what)
{
    if (what == u"folders"_s)
        return QString::number(data.folders.size());
    if (what == u"notes"_s)
        return QString::number(data.notes.size());
    if (what == u"version"_s)
        return data.version;
    if (what.startsWith(u"note."_s) && !data.notes.isEmpty()) {
        const Note &note = data.notes.first();
        // Drops the five characters of "note." to get the field name.
        const QString field = what.mid(5);
        if (field == u"title"_s)
            return note.title();
        if (field == u"content"_s)
            return note.content();
        if (field == u"tags"_s)
            return note.tags().join(u'|');
        if (field == u"orderIndex"_s)
            return QString::number(note.orderIndex());
        if (field == u"flags"_s)
            return u"%1%2%3"_s.arg(note.isFavorite()).arg(note.isPinned()).arg(note.isDeleted());
        if (field == u"deletedAt"_s)
            return note.deletedAt() ? note.deletedAt()->toString() : u"none"_s;
        if (field == u"createdAt"_s)
            return note.createdAt().toString();
    }
    if (what.startsWith(u"folder."_s) && !data.folders.isEmpty()) {
        const Folder &folder = data.folders.first();
        // Drops the seven characters of "folder." to get the field name.
        const QString field = what.mid(7);
        if (field == u"icon"_s)
            return folder.iconName() + u' ' + folder.iconData();
        if (field == u"colorValue"_s)
            return QString::number(folder.colorValue());
        if (field == u"orderIndex"_s)
            return QString::number(folder.orderIndex());
        if (field == u"password"_s)
            return folder.password().value_or(u"none"_s);
        if (field == u"protection"_s)
            return u"%1%2"_s.arg(folder.isDeleted()).arg(folder.isProtected());
    }
    return u"?"_s;
}

} // namespace

void TestAppData::reads_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QString rejected = u"rejected"_s;

    // Defaults and text forms
    QTest::newRow("an empty object has no folders") << QByteArray("{}") << u"folders"_s << u"0"_s;
    QTest::newRow("an empty object has no notes") << QByteArray("{}") << u"notes"_s << u"0"_s;
    QTest::newRow("an empty object has version 1.0.0") << QByteArray("{}") << u"version"_s << u"1.0.0"_s;
    QTest::newRow("null lists read as empty lists")
        << QByteArray(R"({"folders": null, "notes": null, "version": null, "exportedAt": null})")
        << u"notes"_s << u"0"_s;
    QTest::newRow("note without title reads as Untitled Note")
        << document("") << u"note.title"_s << u"Untitled Note"_s;
    QTest::newRow("note with a null title reads as Untitled Note")
        << document(R"(, "title": null)") << u"note.title"_s << u"Untitled Note"_s;
    QTest::newRow("note without content reads with an empty body")
        << document("") << u"note.content"_s << QString();
    QTest::newRow("note without tags reads with no tags") << document("") << u"note.tags"_s << QString();
    QTest::newRow("note without flags reads with none set") << document("") << u"note.flags"_s << u"000"_s;
    QTest::newRow("note without deletedAt has no deletion time")
        << document(R"(, "deletedAt": null)") << u"note.deletedAt"_s << u"none"_s;
    // Non-string tags are not rejected but become their JSON text, and null becomes "null".
    QTest::newRow("tags 5 and null read as text")
        << document(R"(, "tags": [5, null])") << u"note.tags"_s << u"5|null"_s;
    QTest::newRow("tags of every scalar type read as their text")
        << document(R"(, "tags": ["a", -7, 1.5, true, false, 12345678901234, 18446744073709551615])")
        << u"note.tags"_s << u"a|-7|1.5|true|false|12345678901234|18446744073709551615"_s;
    // Doubles come back as their shortest text that reads back to the same value, so 0.1 stays
    // "0.1".
    QTest::newRow("a huge number in tags reads as its shortest text")
        << document(R"(, "tags": [1e300, 0.1])") << u"note.tags"_s << u"1e300|0.1"_s;
    // A value that underflows a double keeps its source digits rather than turning into 0.
    QTest::newRow("numbers too small for a double keep their digits in tags")
        << document(
               R"(, "tags": [128.74836467836484838364836483643636483648e-336, 0.0000074836628E-2147483636])")
        << u"note.tags"_s << u"128.74836467836484838364836483643636483648e-336|0.0000074836628E-2147483636"_s;
    // An integer too large for 64 bits keeps its digits. An integer -0 reads as plain 0.
    QTest::newRow("integer tags beyond 64 bits keep their digits")
        << document(R"(, "tags": [-99999999999999999999, -0])") << u"note.tags"_s
        << u"-99999999999999999999|0"_s;
    QTest::newRow("folder without iconName and colorValue reads as folder in the default colour")
        << document("") << u"folder.icon"_s << u"folder folder_open"_s;
    // 4284377810 is 0xFF5E6AD2 in decimal.
    QTest::newRow("folder without colorValue reads 0xFF5E6AD2")
        << document("") << u"folder.colorValue"_s << u"4284377810"_s;
    QTest::newRow("colour 4294967295 reads as written")
        << document("", R"(, "colorValue": 4294967295)") << u"folder.colorValue"_s << u"4294967295"_s;
    QTest::newRow("folder without password has none") << document("") << u"folder.password"_s << u"none"_s;
    QTest::newRow("folder without flags is neither deleted nor protected")
        << document("") << u"folder.protection"_s << u"00"_s;
    // orderIndex is held in 64 bits, so the 32-bit minimum and values beyond it read exactly.
    QTest::newRow("orderIndex -2147483648 is accepted")
        << document(R"(, "orderIndex": -2147483648)") << u"note.orderIndex"_s << u"-2147483648"_s;
    QTest::newRow("orderIndex -0 reads as 0")
        << document(R"(, "orderIndex": -0)") << u"note.orderIndex"_s << u"0"_s;
    QTest::newRow("a note orderIndex beyond 32 bits is kept")
        << document(R"(, "orderIndex": 2147483648)") << u"note.orderIndex"_s << u"2147483648"_s;
    QTest::newRow("a folder orderIndex beyond 32 bits is kept")
        << document("", R"(, "orderIndex": -9223372036854775808)") << u"folder.orderIndex"_s
        << u"-9223372036854775808"_s;
    // Integers outside the 64-bit range are clamped to its limits rather than rejected.
    QTest::newRow("an orderIndex beyond 64 bits is held at the largest position")
        << document(R"(, "orderIndex": 99999999999999999999999)") << u"note.orderIndex"_s
        << u"9223372036854775807"_s;
    QTest::newRow("a negative orderIndex beyond 64 bits is held at the smallest position")
        << document(R"(, "orderIndex": -9223372036854775809)") << u"note.orderIndex"_s
        << u"-9223372036854775808"_s;
    QTest::newRow("a negative colour reads as its 32-bit form")
        << document("", R"(, "colorValue": -1)") << u"folder.colorValue"_s << u"4294967295"_s;
    // A negative colour is taken modulo 2^32. Here -10589486 + 4294967296 = 4284377810, the
    // default colour.
    QTest::newRow("a colour written as a signed number keeps its value")
        << document("", R"(, "colorValue": -10589486)") << u"folder.colorValue"_s << u"4284377810"_s;
    QTest::newRow("a colour beyond 32 bits keeps its low 32 bits")
        << document("", R"(, "colorValue": 4294967296)") << u"folder.colorValue"_s << u"0"_s;
    // 55340232221128654853 is 3 × 2^64 + 5, so its low 32 bits are 5.
    QTest::newRow("a colour beyond 64 bits keeps its low 32 bits")
        << document("", R"(, "colorValue": 55340232221128654853)") << u"folder.colorValue"_s << u"5"_s;
    QTest::newRow("an array in tags reads as its JSON text")
        << document(R"(, "tags": [["a"], []])") << u"note.tags"_s << u"[\"a\"]|[]"_s;
    // Nested values are written back compactly. 2.50 becomes 2.5, -0 becomes 0, and the string
    // escapes are re-encoded.
    QTest::newRow("an object in tags reads as its JSON text")
        << document(R"(, "tags": ["x", {}, {"k": [1, 2.50, null, true, "q\"\n\u00e9"], "m": {"n": -0}}])")
        << u"note.tags"_s << u"x|{}|{\"k\":[1,2.5,null,true,\"q\\\"\\né\"],\"m\":{\"n\":0}}"_s;
    QTest::newRow("a lone surrogate escape reads as U+FFFD")
        << document(R"(, "title": "\ud800")") << u"note.title"_s << u"\uFFFD"_s;
    QTest::newRow("a lone low surrogate escape reads as U+FFFD")
        << document(R"(, "title": "a\uDC00b")") << u"note.title"_s << u"a\uFFFDb"_s;
    // The first high surrogate has no low half after it, so it becomes U+FFFD. The valid pair then
    // makes the emoji, and the final lone high surrogate becomes U+FFFD too.
    QTest::newRow("a high surrogate before a pair reads as U+FFFD and the pair")
        << document(R"(, "title": "\ud800\ud83d\ude00\ud83d")") << u"note.title"_s << u"\uFFFD😀\uFFFD"_s;
    QTest::newRow("a lone surrogate escape in a tag and in a key reads as U+FFFD")
        << document(R"(, "tags": ["\udfff", {"\ud800": 1}])") << u"note.tags"_s << u"\uFFFD|{\"\uFFFD\":1}"_s;
    // The escaped backslash is taken first, so "ud800" is plain text and not an escape.
    QTest::newRow("an escaped backslash before u is no surrogate escape")
        << document(R"(, "title": "\\ud800")") << u"note.title"_s << u"\\ud800"_s;
    QTest::newRow("a duplicate key counts with its last value")
        << document(R"(, "title": "a", "title": "b")") << u"note.title"_s << u"b"_s;
    // The last value decides, and a null last value means the member counts as absent.
    QTest::newRow("a duplicate key ending in null counts as absent")
        << document(R"(, "title": "a", "title": null)") << u"note.title"_s << u"Untitled Note"_s;
    QTest::newRow("unknown members are ignored, however nested")
        << QByteArray(R"({"app": 5, "x": {"y": [1, {"z": null}, 2.5, "s"]}, "notes": [{"id": "n", )"
                      R"("folderId": "f", "extra": [[1], {"title": 3}], "title": "kept"}]})")
        << u"note.title"_s << u"kept"_s;
    QTest::newRow("escapes are decoded") << document(R"(, "title": "a\"b\\c\/d\u00e9\n\ud83d\ude00")")
                                         << u"note.title"_s << u"a\"b\\c/dé\n😀"_s;
    // The ASCII runs cross the 16-byte block edges, with multi-byte characters between them.
    QTest::newRow("ASCII runs longer than 16 bytes around other text read unchanged")
        << document(R"(, "content": "0123456789abcdefghijé0123456789abcdefghij日本0123456789abcdefg")")
        << u"note.content"_s << u"0123456789abcdefghijé0123456789abcdefghij日本0123456789abcdefg"_s;
    QTest::newRow("a lone surrogate escape across 16-byte blocks reads as U+FFFD")
        << document(R"(, "title": "0123456789abcd\\\ud800\\u0041\ud83d\ude00x\n\udc00")") << u"note.title"_s
        << u"0123456789abcd\\\uFFFD\\u0041😀x\n\uFFFD"_s;
    QTest::newRow("Japanese and four-byte text reads unchanged")
        << document(R"(, "content": "日本語のメモ 😀 ｶﾀｶﾅ")") << u"note.content"_s << u"日本語のメモ 😀 ｶﾀｶﾅ"_s;
    // A byte-order mark is only skipped before the document itself. Inside a string it is kept as
    // U+FEFF.
    QTest::newRow("a leading U+FEFF inside text is kept")
        << document(", \"title\": \"\xEF\xBB\xBFx\"") << u"note.title"_s << u"\uFEFFx"_s;
    QTest::newRow("a byte-order mark before the document is skipped")
        << QByteArray("\xEF\xBB\xBF{}") << u"notes"_s << u"0"_s;
    // 10:00 at +09:00 is 01:00 UTC, and the result is written with milliseconds and a Z.
    QTest::newRow("a timestamp with an offset reads as UTC")
        << document(R"(, "createdAt": "2024-05-01 10:00+09:00")") << u"note.createdAt"_s
        << u"2024-05-01T01:00:00.000Z"_s;
    QTest::newRow("nesting 64 levels deep is accepted") << nested(64) << u"notes"_s << u"0"_s;

    // Rejections
    QTest::newRow("orderIndex 1.5 rejects the document")
        << document(R"(, "orderIndex": 1.5)") << rejected << QString();
    QTest::newRow("orderIndex 1e2 rejects the document")
        << document(R"(, "orderIndex": 1e2)") << rejected << QString();
    QTest::newRow("orderIndex 1.0 rejects the document")
        << document(R"(, "orderIndex": 1.0)") << rejected << QString();
    QTest::newRow("orderIndex as text rejects the document")
        << document(R"(, "orderIndex": "1")") << rejected << QString();
    QTest::newRow("a colour with a fraction rejects the document")
        << document("", R"(, "colorValue": 4284377810.5)") << rejected << QString();
    QTest::newRow("an unclosed array in tags rejects the document")
        << document(R"(, "tags": [[1, {"a": 2}])") << rejected << QString();
    QTest::newRow("a malformed surrogate escape rejects the document")
        << document(R"(, "title": "\ud8")") << rejected << QString();
    QTest::newRow("a folder id that is a number rejects the document")
        << QByteArray(R"({"folders": [{"id": 1, "name": "F"}]})") << rejected << QString();
    QTest::newRow("a folder without name rejects the document")
        << QByteArray(R"({"folders": [{"id": "f"}]})") << rejected << QString();
    QTest::newRow("a note without id rejects the document")
        << QByteArray(R"({"notes": [{"folderId": "f"}]})") << rejected << QString();
    QTest::newRow("a note without folderId rejects the document")
        << QByteArray(R"({"notes": [{"id": "n"}]})") << rejected << QString();
    // The last id wins as with other keys. Here it is null, which leaves the required id absent.
    QTest::newRow("a note whose last id is null rejects the document")
        << QByteArray(R"({"notes": [{"id": "n", "folderId": "f", "id": null}]})") << rejected << QString();
    QTest::newRow("a note element that is not an object rejects the document")
        << QByteArray(R"({"notes": [1]})") << rejected << QString();
    QTest::newRow("a null note element rejects the document")
        << QByteArray(R"({"notes": [null]})") << rejected << QString();
    QTest::newRow("notes given as an object rejects the document")
        << QByteArray(R"({"notes": {}})") << rejected << QString();
    QTest::newRow("a version that is a number rejects the document")
        << QByteArray(R"({"version": 1})") << rejected << QString();
    QTest::newRow("an unreadable exportedAt rejects the document")
        << QByteArray(R"({"exportedAt": "soon"})") << rejected << QString();
    QTest::newRow("an unreadable createdAt rejects the document")
        << document(R"(, "createdAt": "yesterday")") << rejected << QString();
    QTest::newRow("a timestamp given as a number rejects the document")
        << document(R"(, "updatedAt": 1714550400000)") << rejected << QString();
    QTest::newRow("a flag given as text rejects the document")
        << document(R"(, "isFavorite": "true")") << rejected << QString();
    QTest::newRow("a flag given as 1 rejects the document")
        << document("", R"(, "isProtected": 1)") << rejected << QString();
    QTest::newRow("a password that is not text rejects the document")
        << document("", R"(, "password": 1234)") << rejected << QString();
    QTest::newRow("tags given as text rejects the document")
        << document(R"(, "tags": "a")") << rejected << QString();
    QTest::newRow("a top-level array rejects the document") << QByteArray("[]") << rejected << QString();
    QTest::newRow("a top-level string rejects the document")
        << QByteArray(R"("{}")") << rejected << QString();
    QTest::newRow("empty input rejects the document") << QByteArray() << rejected << QString();

    // Bad input
    QTest::newRow("nesting 65 levels deep rejects the document") << nested(65) << rejected << QString();
    QTest::newRow("nesting a million levels deep rejects the document")
        << nested(1000000) << rejected << QString();
    QTest::newRow("an unclosed million-level nesting rejects the document")
        << QByteArray(1000000, '[') << rejected << QString();
    // 0xC3 starts a two-byte sequence, but 0x28 is not a continuation byte.
    QTest::newRow("invalid UTF-8 in content rejects the document")
        << document(", \"content\": \"a\xC3\x28\"") << rejected << QString();
    QTest::newRow("invalid UTF-8 at the end of a long text rejects the document")
        << document(", \"content\": \"" + QByteArray(1200000, 'a') + "\xC3\x28\"") << rejected << QString();
    QTest::newRow("invalid UTF-8 after 16 ASCII bytes rejects the document")
        << document(", \"content\": \"0123456789abcdefghij\xC3\x28 and more text\"") << rejected << QString();
    // Text overridden by a later duplicate is still checked for UTF-8, even though only the later
    // value is kept.
    QTest::newRow("a long content given twice must be UTF-8 though the later one counts")
        << document(", \"content\": \"" + QByteArray(300, 'a') + "\xC3\x28\", \"content\": \"ok\"")
        << rejected << QString();
    QTest::newRow("a long content given before null must be UTF-8")
        << document(", \"content\": \"" + QByteArray(300, 'a') + "\xC3\x28\", \"content\": null") << rejected
        << QString();
    QTest::newRow("a notes list given before another must hold UTF-8")
        << QByteArray(R"({"folders": [{"id": "f1", "name": "A"}], "notes": [{"id": "n1", "folderId": "f1", )"
                      R"("content": ")" +
                      QByteArray(300, 'a') + "\xFF\"}], \"notes\": []}")
        << rejected << QString();
    // The same duplicate with valid bytes reads with the later value, and a null last value reads
    // as no content.
    QTest::newRow("a long content given twice counts with the later one")
        << document(", \"content\": \"" + QByteArray(300, 'a') + "\", \"content\": \"" + QByteArray(2, 'b') +
                    "\"")
        << u"note.content"_s << u"bb"_s;
    QTest::newRow("a long content before null counts as absent")
        << document(", \"content\": \"" + QByteArray(300, 'a') + "\", \"content\": null") << u"note.content"_s
        << QString();
    QTest::newRow("an overlong UTF-8 form rejects the document")
        << document(", \"content\": \"\xC0\xAF\"") << rejected << QString();
    QTest::newRow("an encoded surrogate rejects the document")
        << document(", \"content\": \"\xED\xA0\x80\"") << rejected << QString();
    QTest::newRow("a code point beyond U+10FFFF rejects the document")
        << document(", \"content\": \"\xF4\x90\x80\x80\"") << rejected << QString();
    QTest::newRow("a character cut short at the end of text rejects the document")
        << document(", \"content\": \"\xE6\x97\"") << rejected << QString();
    QTest::newRow("invalid UTF-8 in an ignored key rejects the document")
        << QByteArray("{\"\xFF\": 1}") << rejected << QString();
    QTest::newRow("invalid UTF-8 in an ignored value rejects the document")
        << QByteArray("{\"x\": [\"\xFE\"]}") << rejected << QString();
    QTest::newRow("a raw control character in text rejects the document")
        << document(", \"content\": \"a\x01\"") << rejected << QString();
    QTest::newRow("a truncated document rejects") << document("").chopped(3) << rejected << QString();
    QTest::newRow("a document cut inside text rejects")
        << QByteArray(R"({"notes": [{"id": "n)") << rejected << QString();
    QTest::newRow("text after the document rejects") << QByteArray("{} x") << rejected << QString();
    // The explicit size of 4 keeps the NUL byte and the brace after it in the array.
    QTest::newRow("a NUL byte after the document rejects") << QByteArray("{}\0{", 4) << rejected << QString();
    QTest::newRow("a number too large for a double rejects the document")
        << QByteArray(R"({"x": 1e400})") << rejected << QString();
    QTest::newRow("a long fraction with many zeros at the top level rejects the document")
        << QByteArray("0." + QByteArray(520, '0') + "888888888880") << rejected << QString();
}

void TestAppData::reads()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Bytes someone else holds are read where they lie; bytes handed over are read in place.
    const std::optional<AppData> data = AppData::fromJson(QByteArrayView(json));
    // QByteArray(data, size) makes a deep copy. Passed as a temporary, it gives fromJson an array
    // that no one else holds.
    const std::optional<AppData> inPlace = AppData::fromJson(QByteArray(json.constData(), json.size()));
    if (field == u"rejected"_s) {
        QVERIFY(!data);
        QVERIFY(!inPlace);
        return;
    }
    QVERIFY(data);
    QVERIFY(inPlace);
    // Both reads must give the same field text, not merely both succeed.
    QCOMPARE(probe(*data, field), expected);
    QCOMPARE(probe(*inPlace, field), expected);
}

void TestAppData::manyLongContentsReadTheSameBothWays()
{
    // Over a megabyte of contents: read in place, they are decoded by two threads.
    const auto json = [](int invalidNote) {
        QByteArray text = R"({"folders": [{"id": "f1", "name": "A"}], "notes": [)";
        for (int i = 0; i < 12; ++i) {
            QByteArray content = QByteArray::number(i) + QByteArray(60000, 'x') + R"(\u65e5\n)" +
                                 QString(30000, u'語').toUtf8() + R"(\u00e9\ud83d\ude00)";
            // Appends the first two bytes of a three-byte sequence just before the closing quote.
            if (i == invalidNote)
                content += "\xE6\x97";
            text += QByteArray(i ? "," : "") + R"({"id": "n)" + QByteArray::number(i) +
                    R"(", "folderId": "f1", "createdAt": "2024-01-02T03:04:05.678", )"
                    R"("updatedAt": "2024-01-02T03:04:05.678", "content": ")" +
                    content + R"("})";
        }
        return text + "]}";
    };
    // -1 matches no note index, so every content is valid.
    const QByteArray valid = json(-1);
    const std::optional<AppData> data = AppData::fromJson(QByteArrayView(valid));
    const std::optional<AppData> inPlace = AppData::fromJson(QByteArray(valid.constData(), valid.size()));
    QVERIFY(data);
    QVERIFY(inPlace);
    QCOMPARE(inPlace->notes.size(), 12);
    // Both ways of reading must give equal notes, not just succeed.
    QCOMPARE(inPlace->notes, data->notes);
    QCOMPARE(inPlace->notes.at(11).content(),
             u"11"_s + QString(60000, u'x') + u"日\n"_s + QString(30000, u'語') + u"é😀"_s);
    // Invalid text in either half rejects the document.
    for (const int invalid : {1, 10}) {
        const QByteArray bad = json(invalid);
        QVERIFY(!AppData::fromJson(QByteArray(bad.constData(), bad.size())));
        QVERIFY(!AppData::fromJson(QByteArrayView(bad)));
    }
}

void TestAppData::notesOfAFolderShareItsIdText()
{
    // A folder's id given twice counts with its last value; the notes share that text, and
    // notes of a folder not in the list share theirs among themselves.
    const QByteArray json = R"({"folders": [{"id": "old", "id": "f1", "name": "A"}], "notes": [)"
                            R"({"id": "n1", "folderId": "f1"}, {"id": "n2", "folderId": "gone"},)"
                            R"({"id": "n3", "folderId": "f1"}, {"id": "n4", "folderId": "gone"},)"
                            R"({"id": "n5", "folderId": "old"}]})";
    // Each check runs for the borrowed read and the handed-over read.
    for (const bool inPlace : {false, true}) {
        const std::optional<AppData> data =
            inPlace ? AppData::fromJson(QByteArray(json.constData(), json.size())) : AppData::fromJson(json);
        QVERIFY(data);
        const QList<Note> &notes = data->notes;
        QCOMPARE(notes.at(0).folderId(), u"f1"_s);
        // Comparing constData checks that the note and the folder share one string buffer, not
        // merely equal text.
        QCOMPARE(notes.at(0).folderId().constData(), data->folders.at(0).id().constData());
        QCOMPARE(notes.at(2).folderId().constData(), data->folders.at(0).id().constData());
        QCOMPARE(notes.at(1).folderId(), u"gone"_s);
        // Notes that name the same missing folder share one buffer between themselves.
        QCOMPARE(notes.at(3).folderId().constData(), notes.at(1).folderId().constData());
        // "old" was replaced by the folder's later id, so this note only keeps its own text and is
        // checked by value.
        QCOMPARE(notes.at(4).folderId(), u"old"_s);
    }
}

void TestAppData::absentTimestampsAreTheReadingTime()
{
    // The reads are bracketed by two clock readings, so each defaulted timestamp must fall between
    // them.
    const Timestamp before = Timestamp::now();
    const std::optional<AppData> data = AppData::fromJson(document(""));
    const Timestamp after = Timestamp::now();
    QVERIFY(data);
    for (const Timestamp &time : {data->exportedAt, data->notes[0].createdAt(), data->notes[0].updatedAt(),
                                  data->folders[0].createdAt()}) {
        // Defaulted timestamps are local wall time, not UTC.
        QVERIFY(!time.isUtc());
        QVERIFY(time >= before && time <= after);
    }
}

void TestAppData::writesByteForByte()
{
    const QByteArray expected = fixture(u"document.json"_s);
    QVERIFY(!expected.isEmpty());
    // The fixture must hold bytes exactly as toJson writes them, including indentation and member
    // order.
    QCOMPARE(fixtureDocument().toJson(), expected);
}

void TestAppData::readsTheWrittenForm()
{
    const std::optional<AppData> data = AppData::fromJson(fixture(u"document.json"_s));
    QVERIFY(data);
    compareDocuments(*data, fixtureDocument());
    // Reading and writing again must reproduce the fixture unchanged.
    QCOMPARE(data->toJson(), fixture(u"document.json"_s));
}

void TestAppData::writesEmptyListsAsBrackets()
{
    const AppData data{.folders = {}, .notes = {}, .exportedAt = at(u"2024-01-01T00:00:00.000")};
    // Empty lists are written as [] on one line. The members use a two-space indent and come in
    // the order app name, version, exportedAt, folders, notes. A local timestamp is written
    // without a Z.
    QCOMPARE(data.toJson(), QByteArray("{\n  \"app\": \"QuillBay\",\n  \"version\": \"1.0.0\",\n"
                                       "  \"exportedAt\": \"2024-01-01T00:00:00.000\",\n"
                                       "  \"folders\": [],\n  \"notes\": []\n}"));
}

void TestAppData::writesTextAsRapidJsonDoes_data()
{
    QTest::addColumn<QString>("text");
    QString controls;
    // Covers all 32 characters below U+0020, NUL included.
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    QTest::newRow("every control character") << controls;
    QTest::newRow("quotes, backslashes and slashes") << u"\"a\\b/c\"\\"_s;
    // Per the row name, the three runs place escapes at each offset within eight bytes. Repeating
    // them three times also shifts where each run starts.
    QTest::newRow("escapes at every position of an eight-byte run")
        << u"1234567\n12345678\"123456789\\1234\t"_s.repeated(3);
    QTest::newRow("non-ASCII text is written as it is") << u"日本語 é ½ 😀 \u2028 \u007F"_s;
    QTest::newRow("a long text across the writer's chunks")
        << (u"plain text "_s.repeated(7000) + u"\n\"end\""_s + u"日本"_s.repeated(30000));
    QTest::newRow("a text of more than a megabyte") << u"日本語 and \"text\"\n"_s.repeated(80000);
}

// The document written must be exactly what RapidJSON's PrettyWriter makes of it.
void TestAppData::writesTextAsRapidJsonDoes()
{
    QFETCH(QString, text);
    AppData data = fixtureDocument();
    // The text goes into id, title, content and tags, so every string field is escaped with it.
    data.notes.append(Note({.id = text, .folderId = u"f"_s, .title = text, .content = text, .tags = {text}}));
    const QByteArray json = data.toJson();

    rapidjson::Document dom;
    dom.Parse(json.constData(), static_cast<std::size_t>(json.size()));
    QVERIFY(!dom.HasParseError());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // PrettyWriter indents with four spaces by default, so this matches toJson's two-space indent.
    writer.SetIndent(' ', 2);
    dom.Accept(writer);
    QCOMPARE(json, QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize())));

    const std::optional<AppData> read = AppData::fromJson(json);
    QVERIFY(read);
    QCOMPARE(read->notes.last().content(), text);
    QCOMPARE(read->notes.last().tags(), QStringList{text});
}

void TestAppData::roundTripKeepsEveryFieldOrderAndMicrosecond()
{
    // 40 folders and notes vary every field: timestamps alternate between UTC and local time and
    // step by one day plus 123457 µs.
    AppData data{.folders = {}, .notes = {}};
    data.version = u"2.0.0-β"_s;
    data.exportedAt = Timestamp::now();
    for (int i = 0; i < 40; ++i) {
        const bool utc = i % 2 == 0;
        // Each step adds 86400 s plus 123457 µs, so the fraction digits differ from record to
        // record.
        const qint64 micros = 1700000000000000LL + i * 86400123457LL;
        const Timestamp time =
            utc ? Timestamp::fromUtcMicros(micros) : Timestamp::fromLocalWallMicros(micros);
        // Gives positions from -20 to 20. For example, i = 1 gives 7919 % 41 = 6, so the position
        // is -14.
        const int order = (i * 7919) % 41 - 20;
        data.folders.append(Folder({.id = u"folder-%1"_s.arg(i),
                                    .name = u"名前 %1 \"q\""_s.arg(i),
                                    .orderIndex = order,
                                    .iconName = i % 3 ? u"star"_s : u"unknown"_s,
                                    .colorValue = 0x01020304u * static_cast<quint32>(i),
                                    .isDeleted = i % 5 == 0,
                                    .isProtected = i % 4 == 0,
                                    .password = i % 4 ? std::nullopt : std::optional(u"p\\%1"_s.arg(i)),
                                    .createdAt = time}));
        data.notes.append(Note({.id = u"note-%1"_s.arg(i),
                                .folderId = u"folder-%1"_s.arg(39 - i),
                                .title = u"Title\t%1 😀"_s.arg(i),
                                .content = u"line one\r\nline two\u2028 %1 \x7f"_s.arg(i),
                                .orderIndex = order,
                                .isFavorite = i % 2 == 1,
                                .isPinned = i % 3 == 1,
                                .isDeleted = i % 3 == 2,
                                .deletedAt = i % 3 == 2 ? std::optional(time) : std::nullopt,
                                .tags = QStringList(i % 4, u"tag %1"_s.arg(i)),
                                .createdAt = time,
                                .updatedAt = Timestamp::fromLocalWallMicros(micros + i)}));
    }
    const std::optional<AppData> read = AppData::fromJson(data.toJson());
    QVERIFY(read);
    compareDocuments(*read, data);
}

namespace {

// A collection of a few mebibytes, so it is written in several pieces.
AppData largeDocument()
{
    AppData data = fixtureDocument();
    const QString body = u"Markdown \"body\" with 日本語 and\ttabs\n"_s.repeated(2000);
    for (int i = 0; i < 60; ++i)
        data.notes.append(
            Note({.id = u"n%1"_s.arg(i), .folderId = u"f"_s, .title = u"t"_s, .content = body}));
    return data;
}

} // namespace

void TestAppData::whatIsReadIsWrittenSoThatItReadsBackEqual_data()
{
    QTest::addColumn<QByteArray>("json");
    // 00:30 at +01:00 on 0000-01-01 is 23:30 UTC the day before, so the offset takes it before
    // year 0. The folder's 00:00:00.5 at +00:01 also falls the day before.
    QTest::newRow("a createdAt that its offset moves before year 0") << document(
        R"(, "createdAt": "0000-01-01T00:30+01:00")", R"(, "createdAt": "0000-01-01 00:00:00.5+00:01")");
    // 23:59:59.999999 at -00:01 is past midnight UTC, so the offset moves it into year 10000.
    QTest::newRow("an exportedAt and an updatedAt that their offsets move past year 9999") << QByteArray(
        R"({"exportedAt": "9999-12-31T23:59:59.999999-00:01", "notes": [{"id": "n", )"
        R"("folderId": "f", "updatedAt": "9999-12-31T20:00-23:59", "deletedAt": "9999-12-31T23-01"}]})");
    QTest::newRow("positions beyond 32 bits and a negative colour") << document(
        R"(, "orderIndex": -4294967296)", R"(, "orderIndex": 99999999999999999999, "colorValue": -2)");
    QTest::newRow("tags that are objects, arrays and lone surrogates")
        << document(R"(, "tags": [{"a": ["\ud800", 1e2, {}]}, [[]], "\udc00", 0.1], "title": "\udbff")");
}

void TestAppData::whatIsReadIsWrittenSoThatItReadsBackEqual()
{
    QFETCH(QByteArray, json);
    const std::optional<AppData> data = AppData::fromJson(json);
    QVERIFY(data);
    const QByteArray written = data->toJson();
    const std::optional<AppData> again = AppData::fromJson(written);
    // On failure the written text is printed, to show what could not be read back.
    QVERIFY2(again, written.constData());
    compareDocuments(*again, *data);
    QVERIFY(*again == *data);
    // Writing the reread data must give the same bytes, so the written form is stable after one
    // round trip.
    QCOMPARE(again->toJson(), written);
}

void TestAppData::writesInPiecesTheSameText()
{
    const AppData data = largeDocument();
    QByteArray joined;
    int pieces = 0;
    // The sink returns true to let writing go on, and it collects every piece in order.
    QVERIFY(data.writeJson([&](QByteArrayView piece) {
        joined.append(piece);
        ++pieces;
        return true;
    }));
    QVERIFY(pieces > 1);
    QCOMPARE(joined, data.toJson());
}

void TestAppData::stopsWritingPiecesWhenTheSinkFails()
{
    int calls = 0;
    // The sink answers true on its first call and false on its second. writeJson must then return
    // false and make no third call.
    QVERIFY(!largeDocument().writeJson([&](QByteArrayView) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
}

void TestAppData::writesEditsMadeAfterAnEarlierWrite()
{
    AppData data = fixtureDocument();
    (void)data.toJson(); // keeps each note's encoded content
    // copyWith replaces the content, so the next write must use the new text and not the encoding
    // kept from the earlier write.
    data.notes[0] = data.notes[0].copyWith({.content = u"changed \"again\""_s});
    // Changes a field other than content on a note whose kept encoding is still current.
    data.notes[1].setOrderIndex(42);
    const std::optional<AppData> read = AppData::fromJson(data.toJson());
    QVERIFY(read);
    QCOMPARE(read->notes[0].content(), u"changed \"again\""_s);
    QCOMPARE(read->notes[1].orderIndex(), 42);
    // The unchanged content of the second note must still be written correctly alongside its new
    // position.
    QCOMPARE(read->notes[1].content(), data.notes[1].content());
}

} // namespace qb

// Builds a main() that runs qb::TestAppData under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(qb::TestAppData)
#include "test_app_data.moc"
