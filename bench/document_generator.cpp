/*
 * Builds a large, repeatable note collection for the benchmarks and can save it as a JSON data
 * file. One std::mt19937 seeded by the caller drives every random choice in a fixed order: the
 * folders first, then each note's fields, with uuid and markdownBody drawing from the same engine.
 * Adding, removing or reordering any draw changes every value produced after it. writeDocumentFile
 * generates and serialises a document only the first time a path is asked for in a process.
 */
#include "document_generator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <array>
#include <random>

namespace qb::bench {

namespace {

using namespace Qt::StringLiterals;

// Also the modulus notes use to pick their folder, and the number of iconNames entries the folder
// loop indexes.
constexpr int folderCount = 8;
// Middle body size in UTF-8 bytes; markdownBody scales it to between 80 and 120 percent.
constexpr qsizetype targetNoteBytes = 2400;

const std::array englishSentences = {
    u"The quarterly review moved to Thursday, so the slides need a final pass before noon."_s,
    u"Remember to water the basil and check whether the tomatoes need another stake."_s,
    u"Idea: keep a running list of small annoyances and fix one every Friday afternoon."_s,
    u"The build broke because the cache key ignored the compiler version; pin it explicitly."_s,
    u"Reading notes: chapter four argues that habits are easier to change than goals."_s,
    u"Call the landlord about the heating, and ask whether the window can be replaced."_s,
    u"Benchmarks should report ratios against a baseline measured in the same run."_s,
    u"We agreed to ship the smaller feature first and gather feedback for two weeks."_s,
};

const std::array japaneseSentences = {
    u"明日の会議は十時に始まるので、資料を前日までに共有してください。"_s,
    u"週末は京都へ行き、古い寺と紅葉を見てから抹茶を楽しむ予定です。"_s,
    u"新しいアイデア：毎朝五分だけ日記を書いて、気づいたことを残しておく。"_s,
    u"この関数は入力が空のときに例外を投げるので、呼び出し側で確認すること。"_s,
    u"買い物リスト：牛乳、卵、パン、りんご、それから洗剤を忘れずに。"_s,
    u"読書メモ：第三章では習慣の力について具体的な例が紹介されている。"_s,
};

const std::array titles = {
    u"Meeting notes"_s, u"Weekly plan"_s, u"Reading list"_s, u"買い物メモ"_s,
    u"アイデア帳"_s,    u"Bug triage"_s,  u"旅行の計画"_s,   u"Recipe: curry"_s,
};

const std::array tagPool = {
    u"work"_s, u"personal"_s, u"ideas"_s, u"todo"_s, u"仕事"_s, u"読書"_s, u"travel"_s, u"code"_s, u"料理"_s,
};

const std::array iconNames = {
    u"work"_s, u"personal"_s, u"code"_s, u"book"_s, u"star"_s, u"rocket"_s, u"idea"_s, u"folder"_s,
};

// Lays 128 random bits out in the usual version-4 UUID shape: the third group starts with a
// literal 4, and the fourth takes c cut to 14 bits ORed with 0x8000, so its first digit is 8, 9, a
// or b.
QString uuid(std::mt19937 &random)
{
    std::uniform_int_distribution<quint32> word;
    const quint32 a = word(random), b = word(random), c = word(random), d = word(random);
    return u"%1-%2-4%3-%4-%5%6"_s.arg(a, 8, 16, QChar(u'0'))
        .arg(b >> 16, 4, 16, QChar(u'0'))
        .arg(b & 0xFFF, 3, 16, QChar(u'0'))
        .arg(0x8000 | (c >> 18), 4, 16, QChar(u'0'))
        .arg(c & 0xFFFF, 4, 16, QChar(u'0'))
        .arg(d, 8, 16, QChar(u'0'));
}

// Counts UTF-8 length without encoding: 1, 2 or 3 bytes per UTF-16 unit, and 2 per surrogate, so a
// surrogate pair adds the 4 bytes its code point takes.
qsizetype utf8Size(const QString &text)
{
    qsizetype size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 ? 2 : (c.isSurrogate() ? 2 : 3));
    return size;
}

// Appends random blocks until the running byte count reaches the note's target, so a body ends at
// most one block past it; pick gives 0 to 99 and is read as a percentage.
QString markdownBody(std::mt19937 &random)
{
    std::uniform_int_distribution<int> pick(0, 99);
    const auto english = [&] { return englishSentences[pick(random) % englishSentences.size()]; };
    const auto japanese = [&] { return japaneseSentences[pick(random) % japaneseSentences.size()]; };
    // For example, a draw giving 0 makes the target 1920 bytes, and one giving 40 makes it 2880.
    const qsizetype target = targetNoteBytes * (80 + pick(random) % 41) / 100;

    QString body;
    qsizetype bytes = 0;
    const auto add = [&](const QString &text) {
        body += text;
        bytes += utf8Size(text);
    };
    add(u"# "_s + titles[pick(random) % titles.size()] + u"\n\n"_s);
    while (bytes < target) {
        // Of every 100 values, 35 give English paragraphs, 25 Japanese ones, 12 subheadings, 12
        // task lists, 8 code blocks and 8 link-and-image lines; kind is also written into the
        // block so blocks of one kind differ.
        const int kind = pick(random);
        if (kind < 35) {
            add(english() + u' ' + english() + u"\n\n"_s);
        } else if (kind < 60) {
            add(japanese() + japanese() + u"\n\n"_s);
        } else if (kind < 72) {
            add(u"## "_s + (kind % 2 ? u"Next steps"_s : u"メモ"_s) + u"\n\n"_s);
        } else if (kind < 84) {
            add(u"- [ ] "_s + english().left(40) + u"\n- [x] "_s + japanese().left(16) + u"\n- item "_s +
                QString::number(kind) + u"\n\n"_s);
        } else if (kind < 92) {
            add(u"```cpp\nint main() {\n    return "_s + QString::number(kind) + u";\n}\n```\n\n"_s);
        } else {
            add(u"See [the docs](https://example.com/docs/"_s + QString::number(kind) +
                u") and ![image](file:///C:/notes/media/img_"_s + QString::number(kind) + u".png).\n\n"_s);
        }
    }
    return body;
}

} // namespace

AppData generateDocument(int noteCount, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    // Five years of history, local times, some with microseconds.
    constexpr qint64 start = 1577836800LL * 1000000; // 2020-01-01
    constexpr qint64 span = 5LL * 365 * 86400 * 1000000;
    std::uniform_int_distribution<qint64> offset(0, span);
    const auto time = [&](qint64 at) {
        // About 30 percent of times keep their microseconds; the rest are cut to whole
        // milliseconds, so 1234567 becomes 1234000.
        const qint64 micros = percent(random) < 30 ? at : at - at % 1000;
        return Timestamp::fromLocalWallMicros(start + micros);
    };

    AppData data;
    // Folder creation times use a tenth of a drawn offset, so they fall in the first tenth of the
    // span.
    for (int i = 0; i < folderCount; ++i) {
        // Folder 5 is the one protected folder and folder 7 the one deleted folder; odd indices
        // get English names, even ones Japanese.
        const bool isProtected = i == 5;
        data.folders.append(
            Folder({.id = uuid(random),
                    .name = i % 2 ? u"Folder %1"_s.arg(i) : u"フォルダ %1"_s.arg(i),
                    .orderIndex = i,
                    .iconName = iconNames[static_cast<std::size_t>(i)],
                    .colorValue = 0xFF000000u | static_cast<quint32>(random() & 0xFFFFFF),
                    .isDeleted = i == 7,
                    .isProtected = isProtected,
                    .password = isProtected ? std::optional(u"legacy-secret"_s) : std::nullopt,
                    .createdAt = time(offset(random) / 10)}));
    }
    data.notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        const qint64 created = offset(random);
        // The modulus keeps updated between created and the end of the span: when created equals
        // span the modulus is 1 and updated equals created.
        const qint64 updated = created + offset(random) % (span - created + 1);
        // About 5 percent of notes are deleted, and only those get a deletedAt, equal to their
        // update time.
        const bool deleted = percent(random) < 5;
        QStringList tags;
        // Zero to four tags, drawn with repeats allowed, so a note can carry the same tag twice.
        const int tagCount = percent(random) % 5;
        for (int t = 0; t < tagCount; ++t)
            tags.append(tagPool[static_cast<std::size_t>(percent(random)) % tagPool.size()]);
        QString title =
            titles[static_cast<std::size_t>(percent(random)) % titles.size()] + u' ' + QString::number(i);
        // Initialisers in a braced list run left to right, so for each note the id, folder, body
        // and flag draws always happen in this order.
        data.notes.append(Note({.id = uuid(random),
                                .folderId = data.folders[percent(random) % folderCount].id(),
                                .title = std::move(title),
                                .content = markdownBody(random),
                                .orderIndex = i,
                                .isFavorite = percent(random) < 10,
                                .isPinned = percent(random) < 3,
                                .isDeleted = deleted,
                                .deletedAt = deleted ? std::optional(time(updated)) : std::nullopt,
                                .tags = std::move(tags),
                                .createdAt = time(created),
                                .updatedAt = time(updated)}));
    }
    data.exportedAt = Timestamp::now();
    return data;
}

QString writeDocumentFile(const QString &dir, int noteCount)
{
    // Remembers per path that the file was written; it lives for the whole process and is never
    // cleared.
    static QHash<QString, bool> written;
    const QString path = QDir(dir).filePath(u"document_%1.json"_s.arg(noteCount));
    if (written.value(path))
        return path;
    QFile file(path);
    // A failed open or a short write returns an empty path and records nothing, so the next call
    // for that path tries again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray json = generateDocument(noteCount).toJson();
    if (file.write(json) != json.size())
        return {};
    written.insert(path, true);
    return path;
}

} // namespace qb::bench
