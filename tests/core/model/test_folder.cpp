/*
 * Tests the Folder model: how a stored icon name maps to a glyph name, and the values a Folder
 * takes when only its id, name, order index and icon name are given.
 */
#include "core/model/folder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace qb {

class TestFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a stored icon name with its expected glyph; the last three rows show that any
    // name outside the exact lower-case set, an empty one included, falls back to the open-folder
    // glyph.
    void iconData_data()
    {
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("work draws the briefcase outline") << u"work"_s << u"work_outline"_s;
        QTest::newRow("personal draws the person outline") << u"personal"_s << u"person_outline"_s;
        QTest::newRow("code draws angle brackets") << u"code"_s << u"code"_s;
        QTest::newRow("book draws the open book") << u"book"_s << u"menu_book"_s;
        QTest::newRow("star draws the star outline") << u"star"_s << u"star_outline"_s;
        QTest::newRow("rocket draws the rocket") << u"rocket"_s << u"rocket_launch"_s;
        QTest::newRow("idea draws the light bulb") << u"idea"_s << u"lightbulb_outline"_s;
        QTest::newRow("folder draws the open folder") << u"folder"_s << u"folder_open"_s;
        QTest::newRow("an unknown name draws the open folder") << u"zebra"_s << u"folder_open"_s;
        QTest::newRow("names are case-sensitive") << u"Work"_s << u"folder_open"_s;
        QTest::newRow("an empty name draws the open folder") << QString() << u"folder_open"_s;
    }

    void iconData()
    {
        QFETCH(QString, iconName);
        QFETCH(QString, glyph);
        // The instance accessor and the static lookup are checked against the same glyph, so the
        // two must never disagree.
        const Folder folder({.id = u"f"_s, .name = u"F"_s, .orderIndex = 0, .iconName = iconName});
        QCOMPARE(folder.iconData(), glyph);
        QCOMPARE(Folder::iconGlyphFor(iconName), glyph);
    }

    void constructorDefaults()
    {
        const Timestamp before = Timestamp::now();
        const Folder folder({.id = u"f"_s, .name = u"F"_s, .orderIndex = 2, .iconName = u"idea"_s});
        // Colour, both flags, password and creation time are not given here, so each must take its
        // default.
        QCOMPARE(folder.colorValue(), 0xFF5E6AD2u);
        QVERIFY(!folder.isDeleted() && !folder.isProtected());
        QVERIFY(!folder.password());
        QVERIFY(!folder.createdAt().isUtc() && folder.createdAt() >= before);
    }
};

} // namespace qb

QTEST_GUILESS_MAIN(qb::TestFolder)
#include "test_folder.moc"
