/*
 * Tests how Timestamp reads and writes ISO-style date-time text, from QString or UTF-8, in local
 * or UTC form. Local values are checked against QDateTime in the system zone, which initTestCase
 * fixes to a zone with summer time. Comparison operators compare instants, while isIdentical also
 * requires the same form. A UTC value and a local value for one moment are therefore equal but not
 * identical. Timestamp::now is pinned between two clock readings.
 */
#include "core/model/timestamp.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace qb {

class TestTimestamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone with summer time, so that local conversions meet transitions; set before
        // the first conversion of this process.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    // Each row gives the input, the exact text toString must write, and whether the value is UTC.
    // Without Z or an offset the value stays local and is written with no suffix.
    void readsAndWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("utc");

        QTest::newRow("the written form reads back unchanged")
            << u"2024-05-01T10:00:00.000"_s << u"2024-05-01T10:00:00.000"_s << false;
        QTest::newRow("microseconds are kept and written with six digits")
            << u"2024-05-01T10:00:00.123456"_s << u"2024-05-01T10:00:00.123456"_s << false;
        QTest::newRow("date alone reads as local midnight")
            << u"2024-05-01"_s << u"2024-05-01T00:00:00.000"_s << false;
        QTest::newRow("a space may stand for T")
            << u"2024-05-01 10:00:00.000"_s << u"2024-05-01T10:00:00.000"_s << false;
        QTest::newRow("seconds may be left out")
            << u"2024-05-01T10:07"_s << u"2024-05-01T10:07:00.000"_s << false;
        QTest::newRow("minutes may be left out")
            << u"2024-05-01T10"_s << u"2024-05-01T10:00:00.000"_s << false;
        QTest::newRow("one fraction digit means tenths")
            << u"2024-05-01T10:00:00.5"_s << u"2024-05-01T10:00:00.500"_s << false;
        QTest::newRow("only the first six fraction digits count")
            << u"2024-05-01T10:00:00.1234569999"_s << u"2024-05-01T10:00:00.123456"_s << false;
        // The fraction is cut, not rounded: ".25" followed by 98 nines keeps its first six digits
        // and is written as .259999.
        QTest::newRow("a hundred fraction digits are fine")
            << (u"2024-05-01T10:00:00.25"_s + QString(98, u'9')) << u"2024-05-01T10:00:00.259999"_s << false;
        QTest::newRow("Z makes the value UTC")
            << u"2024-05-01T10:00:00Z"_s << u"2024-05-01T10:00:00.000Z"_s << true;
        QTest::newRow("an offset with a colon is folded into the UTC time")
            << u"2024-05-01T10:00:00+09:00"_s << u"2024-05-01T01:00:00.000Z"_s << true;
        // The offset is subtracted to reach UTC. 10:00 at -02:30 becomes 12:30Z, and 01:00 at +02
        // on 1 March 2024 becomes 23:00 on 29 February.
        QTest::newRow("a negative offset without a colon is folded in")
            << u"2024-05-01T10:00:00.25-0230"_s << u"2024-05-01T12:30:00.250Z"_s << true;
        QTest::newRow("an offset can move the date back over a leap day")
            << u"2024-03-01T01:00+02"_s << u"2024-02-29T23:00:00.000Z"_s << true;
        QTest::newRow("times before 1970 keep their fields")
            << u"1969-12-31T23:59:59.999999Z"_s << u"1969-12-31T23:59:59.999999Z"_s << true;
        QTest::newRow("a far-off year keeps its fields")
            << u"0001-01-01T00:00:00.000001Z"_s << u"0001-01-01T00:00:00.000001Z"_s << true;
        // Years outside 0 to 9999 are written with a sign and six digits. 00:30 at +01:00 on the
        // first day of year 0 is 23:30Z in year -1, and 23:30:00.5 at -01:00 at the end of 9999 is
        // 00:30:00.5Z in year 10000.
        QTest::newRow("an offset that moves year 0 back writes a signed six-digit year")
            << u"0000-01-01T00:30+01:00"_s << u"-000001-12-31T23:30:00.000Z"_s << true;
        QTest::newRow("an offset that moves year 9999 on writes a signed six-digit year")
            << u"9999-12-31T23:30:00.5-01:00"_s << u"+010000-01-01T00:30:00.500Z"_s << true;
        QTest::newRow("a signed six-digit year reads as written")
            << u"-000001-12-31T23:30:00.000Z"_s << u"-000001-12-31T23:30:00.000Z"_s << true;
        QTest::newRow("a signed six-digit year inside 0 to 9999 is written with four")
            << u"+002024-05-01"_s << u"2024-05-01T00:00:00.000"_s << false;
        QTest::newRow("the first day of year 0 keeps its fields")
            << u"0000-01-01T00:00:00.000"_s << u"0000-01-01T00:00:00.000"_s << false;
    }

    void readsAndWrites()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(bool, utc);

        const std::optional<Timestamp> time = Timestamp::parse(text);
        QVERIFY(time);
        QCOMPARE(time->toString(), written);
        QCOMPARE(time->isUtc(), utc);
        // The UTF-8 overload must give a value identical in form as well as instant to the one
        // parsed from QString.
        const QByteArray utf8 = text.toUtf8();
        const std::optional<Timestamp> fromUtf8 =
            Timestamp::parse(std::string_view(utf8.data(), utf8.size()));
        QVERIFY(fromUtf8 && fromUtf8->isIdentical(*time));
        // The leading "x" checks that appendTo adds after existing content instead of replacing
        // it.
        std::string appended = "x";
        time->appendTo(appended);
        QCOMPARE(QString::fromStdString(appended), u"x"_s + written);
        // What is written reads back as the same value.
        const std::optional<Timestamp> again = Timestamp::parse(written);
        QVERIFY(again && again->isIdentical(*time) && *again == *time);
    }

    // Accepted years are four unsigned digits or a sign with six digits, and minus zero is
    // refused. The rows also cover out-of-range fields, an incomplete fraction or offset, trailing
    // text and non-ASCII digits.
    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << QString();
        QTest::newRow("words") << u"yesterday"_s;
        QTest::newRow("month without leading zero") << u"2024-5-01"_s;
        QTest::newRow("month 13") << u"2024-13-01"_s;
        QTest::newRow("30 February") << u"2024-02-30"_s;
        QTest::newRow("29 February outside a leap year") << u"2023-02-29"_s;
        QTest::newRow("hour 24") << u"2024-05-01T24:00"_s;
        QTest::newRow("minute 60") << u"2024-05-01T10:60"_s;
        QTest::newRow("a full stop without digits") << u"2024-05-01T10:00:00."_s;
        QTest::newRow("a one-digit offset") << u"2024-05-01T10:00:00+9"_s;
        QTest::newRow("text after the zone") << u"2024-05-01T10:00:00Zjunk"_s;
        QTest::newRow("an unknown separator") << u"2024-05-01X10:00"_s;
        QTest::newRow("a trailing T") << u"2024-05-01T"_s;
        QTest::newRow("full-width digits") << u"２０２４-05-01"_s;
        QTest::newRow("a year of five digits") << u"10000-01-01"_s;
        QTest::newRow("a signed year of four digits") << u"+2024-05-01"_s;
        QTest::newRow("a negative year zero") << u"-000000-01-01"_s;
        QTest::newRow("a year beyond the range that can be written") << u"+999999-01-01T00:00Z"_s;
    }

    void rejects()
    {
        QFETCH(QString, text);
        QVERIFY(!Timestamp::parse(text));
    }

    // The rows sit on both sides of the 2024 summer-time changes, 31 March and 27 October. They
    // use 01:59 and 03:00 so that no row falls in the skipped or repeated hour, where a wall time
    // has no single instant.
    void localTimesAreInstantsOfTheSystemZone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("spring") << u"2024-04-01T09:30:00.000"_s
                                << QDateTime(QDate(2024, 4, 1), QTime(9, 30), Qt::LocalTime);
        QTest::newRow("winter") << u"2023-12-24T18:00:00.000"_s
                                << QDateTime(QDate(2023, 12, 24), QTime(18, 0), Qt::LocalTime);
        QTest::newRow("summer of 1999")
            << u"1999-07-15T00:00:00.000"_s << QDateTime(QDate(1999, 7, 15), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("the last millisecond before summer time")
            << u"2024-03-31T01:59:59.999"_s
            << QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59, 999), Qt::LocalTime);
        QTest::newRow("the first hour of summer time")
            << u"2024-03-31T03:00:00.000"_s << QDateTime(QDate(2024, 3, 31), QTime(3, 0), Qt::LocalTime);
        QTest::newRow("earlier in the week of the spring change")
            << u"2024-03-25T12:00:00.000"_s << QDateTime(QDate(2024, 3, 25), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("later in the week of the spring change")
            << u"2024-04-01T23:30:00.000"_s << QDateTime(QDate(2024, 4, 1), QTime(23, 30), Qt::LocalTime);
        QTest::newRow("the hour before the autumn change")
            << u"2024-10-27T01:59:00.000"_s << QDateTime(QDate(2024, 10, 27), QTime(1, 59), Qt::LocalTime);
        QTest::newRow("the hour after the autumn change")
            << u"2024-10-27T03:00:00.000"_s << QDateTime(QDate(2024, 10, 27), QTime(3, 0), Qt::LocalTime);
    }

    void localTimesAreInstantsOfTheSystemZone()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<Timestamp> time = Timestamp::parse(text);
        QVERIFY(time);
        // QDateTime gives milliseconds, so the expected instant is scaled by 1000 to microseconds.
        QCOMPARE(time->instantMicros(), expected.toMSecsSinceEpoch() * 1000);
        // Written in UTC with Qt::ISODateWithMs, the text ends in Z and parses as a UTC value for
        // the same instant. It is equal under == but not identical, because its form differs.
        const std::optional<Timestamp> utc = Timestamp::parse(expected.toUTC().toString(Qt::ISODateWithMs));
        QVERIFY(utc && utc->isUtc());
        QVERIFY(*utc == *time);
        QVERIFY(!utc->isIdentical(*time));
    }

    void comparesInstantsWhateverTheForm()
    {
        const auto at = [](const char16_t *text) { return *Timestamp::parse(QStringView(text)); };
        // 19:00 at +09:00 is 10:00Z, so the first pair is equal. One extra microsecond makes the
        // UTC side later, and -00:01 puts 10:00 local at 10:01Z, one minute after the left side.
        QVERIFY(at(u"2024-05-01T10:00:00Z") == at(u"2024-05-01T19:00:00+09:00"));
        QVERIFY(at(u"2024-05-01T10:00:00.000001Z") > at(u"2024-05-01T19:00:00+09:00"));
        QVERIFY(at(u"2024-05-01T10:00:00Z") < at(u"2024-05-01T10:00:00-00:01"));
    }

    void nowIsALocalTimeOfThisMoment()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const Timestamp now = Timestamp::now();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!now.isUtc());
        // The clock readings have millisecond resolution while now has microseconds, so now may
        // fall up to 999 µs after the millisecond read as after.
        QVERIFY(now.instantMicros() >= before * 1000 && now.instantMicros() <= after * 1000 + 999);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.instantMicros() / 1000, Qt::LocalTime);
        // Wall time minus instant must equal the zone's offset at that moment in microseconds. In
        // summer time in this zone that is 7200 s, or 7,200,000,000 µs.
        QCOMPARE(now.wallMicros() - now.instantMicros(), qint64(local.offsetFromUtc()) * 1000000);
    }
};

} // namespace qb

QTEST_GUILESS_MAIN(qb::TestTimestamp)
#include "test_timestamp.moc"
