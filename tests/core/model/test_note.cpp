/*
 * Tests the Note model: the defaults the constructor fills in, how copyWith replaces only the
 * fields it is given and restamps the update time, the in-place order index setter, the
 * white-space word count, and the lower-cased search keys kept per note. copyWith never alters the
 * note it is called on.
 */
#include "core/model/note.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace qb {

namespace {

// Every caller passes text known to parse, because the optional result is dereferenced directly.
Timestamp at(const char16_t *text)
{
    return *Timestamp::parse(QStringView(text));
}

// Every field differs from its default: order index 7, both flags set, a deletion time and
// mixed-case tags. A copy that drops or resets any field therefore fails a comparison.
Note sampleNote()
{
    return Note({.id = u"n1"_s,
                 .folderId = u"f1"_s,
                 .title = u"Groceries"_s,
                 .content = u"milk"_s,
                 .orderIndex = 7,
                 .isFavorite = true,
                 .isDeleted = true,
                 .deletedAt = at(u"2024-02-01T08:00:00.000"),
                 .tags = {u"home"_s, u"Shop"_s},
                 .createdAt = at(u"2024-01-01T08:00:00.000"),
                 .updatedAt = at(u"2024-01-02T08:00:00.000")});
}

} // namespace

class TestNote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructorDefaults()
    {
        const Timestamp before = Timestamp::now();
        const Note note({.id = u"n"_s, .folderId = u"f"_s, .title = u"t"_s, .content = u"c"_s});
        QCOMPARE(note.orderIndex(), 0);
        QVERIFY(!note.isFavorite() && !note.isPinned() && !note.isDeleted());
        QVERIFY(!note.deletedAt());
        QVERIFY(note.tags().isEmpty());
        QVERIFY(!note.createdAt().isUtc() && !note.updatedAt().isUtc());
        // Both times are taken during construction, after before is read, and the update time may
        // not precede the creation time.
        QVERIFY(note.createdAt() >= before && note.updatedAt() >= note.createdAt());
    }

    void copyWithTitleOnlyKeepsEverythingElse()
    {
        const Note note = sampleNote();
        const Timestamp before = Timestamp::now();
        const Note copy = note.copyWith({.title = u"Shopping"_s});

        QCOMPARE(copy.title(), u"Shopping"_s);
        QCOMPARE(note.title(), u"Groceries"_s);
        // When no update time is given, copyWith stamps the copy with the current local time,
        // while the creation time stays identical in form as well as instant.
        QVERIFY(copy.updatedAt() >= before);
        QVERIFY(!copy.updatedAt().isUtc());
        QVERIFY(copy.createdAt().isIdentical(note.createdAt()));
        QCOMPARE(copy.orderIndex(), 7);
        QVERIFY(copy.deletedAt() && copy.deletedAt()->isIdentical(*note.deletedAt()));
        QCOMPARE(copy.tags(), note.tags());
        QCOMPARE(copy.id(), note.id());
        QCOMPARE(copy.content(), note.content());
        QVERIFY(copy.isFavorite() && copy.isDeleted());
    }

    void copyWithCanClearTheDeletionTime()
    {
        // Passing Note::noTimestamp explicitly clears the deletion time, which is not the same as
        // leaving the field out.
        const Note restored = sampleNote().copyWith({.isDeleted = false, .deletedAt = Note::noTimestamp});
        QVERIFY(!restored.isDeleted());
        QVERIFY(!restored.deletedAt());
        // Absent, the deletion time is kept.
        QVERIFY(sampleNote().copyWith({.isDeleted = false}).deletedAt());
    }

    void copyWithTakesEveryGivenField()
    {
        // A UTC value with a single microsecond lets isIdentical check that form and precision
        // survive the copy; an explicit update time replaces the automatic stamp.
        const Timestamp when = at(u"2030-01-01T00:00:00.000001Z");
        const Note copy = sampleNote().copyWith({.folderId = u"f2"_s,
                                                 .content = u"eggs"_s,
                                                 .isFavorite = false,
                                                 .isPinned = true,
                                                 .deletedAt = when,
                                                 .updatedAt = when});
        QCOMPARE(copy.folderId(), u"f2"_s);
        QCOMPARE(copy.content(), u"eggs"_s);
        QVERIFY(!copy.isFavorite() && copy.isPinned());
        QVERIFY(copy.deletedAt()->isIdentical(when));
        QVERIFY(copy.updatedAt().isIdentical(when));
    }

    void setOrderIndexChangesOnlyThisCopy()
    {
        const Note original = sampleNote();
        Note renumbered = original;
        renumbered.setOrderIndex(3);
        QCOMPARE(renumbered.orderIndex(), 3);
        QCOMPARE(original.orderIndex(), 7);
        // Equality includes the order index. Setting it back to 7 makes the copies equal again, so
        // the setter changed nothing else that == compares.
        QVERIFY(!(renumbered == original));
        renumbered.setOrderIndex(7);
        QVERIFY(renumbered == original);
    }

    void wordCount_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("words");
        // Words are split on Unicode white space: no-break, ideographic, Ogham, en quad to hair
        // space, line and paragraph separators, narrow no-break, math space and U+FEFF all
        // separate words, while zero width space and U+0085 do not.
        QTest::newRow("empty content has no words") << QString() << 0;
        QTest::newRow("only spaces have no words") << u"    "_s << 0;
        QTest::newRow("only Unicode white space has no words") << u"\u00A0\u3000\u2028\uFEFF\t\n"_s << 0;
        QTest::newRow("two words, three spaces, leading spaces, trailing line break")
            << u"  hello   world\n"_s << 2;
        // With no white space, a whole Japanese sentence counts as one word; no script-aware
        // segmentation is expected.
        QTest::newRow("a Japanese sentence without spaces is one word") << u"今日はいい天気です。"_s << 1;
        QTest::newRow("ideographic space separates Japanese words") << u"今日は\u3000晴れ"_s << 2;
        QTest::newRow("no-break space separates") << u"a\u00A0b"_s << 2;
        QTest::newRow("ogham space mark separates") << u"a\u1680b"_s << 2;
        QTest::newRow("en quad to hair space separate") << u"a\u2000b\u2005c\u200Ad"_s << 4;
        QTest::newRow("line and paragraph separators separate") << u"a\u2028b\u2029c"_s << 3;
        QTest::newRow("narrow no-break, math space and BOM separate") << u"a\u202Fb\u205Fc\uFEFFd"_s << 4;
        QTest::newRow("vertical tab, form feed and carriage return separate") << u"a\vb\fc\rd"_s << 4;
        QTest::newRow("zero width space does not separate") << u"a\u200Bb"_s << 1;
        QTest::newRow("next line control does not separate") << u"a\u0085b"_s << 1;
        // Punctuation is not stripped, so "#", "Title", "-" and "item" make four words.
        QTest::newRow("Markdown punctuation counts as words") << u"# Title\n\n- item"_s << 4;
    }

    void wordCount()
    {
        QFETCH(QString, content);
        QFETCH(int, words);
        const Note note({.id = u"n"_s, .folderId = u"f"_s, .title = QString(), .content = content});
        QCOMPARE(note.wordCount(), words);
    }

    void searchKeysAreLowerCasedAndFollowCopies()
    {
        const Note note({.id = u"n"_s,
                         .folderId = u"f"_s,
                         .title = u"ÄRGER Σ"_s,
                         .content = u"Straße İ"_s,
                         .tags = {u"ToDo"_s, u"ΩMEGA"_s}});
        const NoteSearchKeys &keys = note.searchKeys();
        QCOMPARE(keys.title, u"ärger σ"_s);
        QCOMPARE(keys.content, QString(u"Straße İ"_s).toLower());
        QCOMPARE(keys.tags, QStringList({u"todo"_s, u"ωmega"_s}));
        // The second call returns the same address, so the keys are stored on the note and not
        // rebuilt on each call.
        QCOMPARE(&note.searchKeys(), &keys);

        // A copy made by copyWith must not inherit the old keys.
        const Note renamed = note.copyWith({.title = u"New"_s});
        QCOMPARE(renamed.searchKeys().title, u"new"_s);
        QCOMPARE(note.searchKeys().title, u"ärger σ"_s);

        Note renumbered = note;
        renumbered.setOrderIndex(4);
        // Renumbering a copy in place leaves its content key unchanged.
        QCOMPARE(renumbered.searchKeys().content, keys.content);
    }
};

} // namespace qb

QTEST_GUILESS_MAIN(qb::TestNote)
#include "test_note.moc"
