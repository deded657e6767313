/*
 * Timestamps are kept as wall-clock microseconds in their own frame, plus the instant they denote;
 * this code converts them to and from ISO 8601 text and works out that instant. Calendar dates map
 * to day counts and back with era arithmetic, so no date library is used for the calendar. Parsing
 * checks the fields, builds the wall microseconds and hands them to fromUtcMicros or
 * fromLocalWallMicros. The local path asks a per-thread OffsetCache for the system zone's offset.
 * Writing splits the stored wall value back into fields.
 */
#include "core/model/timestamp.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <chrono>

namespace qb {

namespace {

constexpr qint64 microsPerSecond = 1000000;
constexpr qint64 microsPerMilli = 1000;
constexpr qint64 secondsPerHour = 3600;
constexpr qint64 microsPerHour = secondsPerHour * microsPerSecond;
constexpr qint64 microsPerDay = 24 * microsPerHour;
// Days either side of 1970-01-01 that a timestamp may lie (about 273,790 years, as in
// ECMAScript): far beyond any written form, and the microseconds still fit in 64 bits.
constexpr qint64 maxDays = 100000000;
// At 86,400,000,000 microseconds a day this is 8.64e18, under the 64-bit limit of about 9.22e18.
// That leaves room for a time of day and an offset added during parsing.
constexpr qint64 maxMicros = maxDays * microsPerDay;

// Rounds toward negative infinity, where C++ division truncates toward zero. For floorDiv(-7, 2),
// q is -3 with remainder -1, and the signs differ, so the result is -4. Negative micro and day
// counts need this to land in the earlier week, hour or day.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the end of a year, so January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // floorDiv keeps yoe in 0 to 399 even for negative years; each 400-year era is 146097 days,
    // that is 400 * 365 plus 97 leap days.
    const qint64 era = floorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080. Then 4 *
    // 146097 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct CivilDate
{
    qint64 year;
    unsigned month;
    unsigned day;
};

// Inverse of daysFromCivil, using the same March-based era split. It finds the year of the era by
// removing the leap days the day count contains, then the day of the year, then the month. January
// and February, months 11 and 12 of the March year, move the year up by one.
constexpr CivilDate civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<qint64>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

constexpr bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr unsigned daysInMonth(int y, unsigned m)
{
    constexpr std::array<unsigned, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // days[m - 1] indexes from zero, so m must lie in 1 to 12; parse checks that before calling.
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Local offset from UTC in seconds at a local wall-clock time, as the system zone sees it.
qint64 exactOffsetAtWall(qint64 wallMillis)
{
    // floorDiv splits the milliseconds into whole days and a time of day in 0 to 86,399,999, so a
    // wall time before 1970 still gives a valid QTime.
    const qint64 days = floorDiv(wallMillis, 86400000);
    const auto msOfDay = static_cast<int>(wallMillis - days * 86400000);
    const QDateTime local(QDate(1970, 1, 1).addDays(days), QTime::fromMSecsSinceStartOfDay(msOfDay),
                          Qt::LocalTime);
    if (!local.isValid())
        return 0;
    // The offset is the wall time minus the instant Qt picks for those local fields, in seconds;
    // an invalid QDateTime gives 0.
    return (wallMillis - local.toMSecsSinceEpoch()) / 1000;
}

qint64 exactOffsetAtInstant(qint64 utcMillis)
{
    // Here the instant is known, so Qt reports the offset in force directly; an invalid QDateTime
    // gives 0.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMillis, Qt::LocalTime);
    return local.isValid() ? local.offsetFromUtc() : 0;
}

// Offsets are cached per week in a small direct-mapped table, for weeks whose start,
// middle and end share one offset; a week holding a zone transition is cached per hour
// the same way, and an hour holding one is always computed exactly. Converting through
// the system zone costs microseconds, and a collection spans thousands of hours.
class OffsetCache
{
public:
    explicit OffsetCache(qint64 (*exact)(qint64 millis)) : m_exact(exact) {}

    qint64 offsetAt(qint64 micros)
    {
        // A bucket maps to slot bucket % 1024, with negative buckets taken through the unsigned
        // cast. A slot holding another bucket is refilled, which evicts the old one.
        const qint64 week = floorDiv(micros, microsPerWeek);
        Slot &weekSlot = m_weeks[static_cast<std::size_t>(week) % slotCount];
        if (weekSlot.bucket != week || !weekSlot.filled)
            weekSlot = fill(week, microsPerWeek);
        // When start, middle and end agree, the week's offset serves every microsecond in that
        // week.
        if (!weekSlot.mixed)
            return weekSlot.offset;
        const qint64 hour = floorDiv(micros, microsPerHour);
        Slot &hourSlot = m_hours[static_cast<std::size_t>(hour) % slotCount];
        if (hourSlot.bucket != hour || !hourSlot.filled)
            hourSlot = fill(hour, microsPerHour);
        if (!hourSlot.mixed)
            return hourSlot.offset;
        // An hour whose probes differ is never cached, so each call for it pays the full system
        // conversion.
        return m_exact(floorDiv(micros, microsPerMilli));
    }

private:
    static constexpr qint64 microsPerWeek = 7 * microsPerDay;
    static constexpr std::size_t slotCount = 1024;

    struct Slot
    {
        qint64 bucket = 0;
        qint64 offset = 0;
        bool filled = false;
        bool mixed = false;
    };

    Slot fill(qint64 bucket, qint64 bucketMicros) const
    {
        // The bucket number times the bucket width in milliseconds gives its first millisecond.
        // For example, week 0 spans 0 to 604,799,999.
        const qint64 startMillis = bucket * (bucketMicros / microsPerMilli);
        const qint64 endMillis = startMillis + bucketMicros / microsPerMilli - 1;
        const qint64 first = m_exact(startMillis);
        const bool mixed =
            m_exact(startMillis + (endMillis - startMillis) / 2) != first || m_exact(endMillis) != first;
        return {bucket, first, true, mixed};
    }

    qint64 (*m_exact)(qint64);
    std::array<Slot, slotCount> m_weeks{};
    std::array<Slot, slotCount> m_hours{};
};

qint64 localOffsetAtWall(qint64 wallMicros)
{
    // Each thread gets its own cache, so no locking is needed. Wall and instant lookups keep
    // separate caches because the same number means a different moment in each.
    thread_local OffsetCache cache(&exactOffsetAtWall);
    return cache.offsetAt(wallMicros);
}

qint64 localOffsetAtInstant(qint64 utcMicros)
{
    thread_local OffsetCache cache(&exactOffsetAtInstant);
    return cache.offsetAt(utcMicros);
}

// Reads exactly n decimal digits at pos; -1 when any is missing.
int readDigits(std::string_view s, std::size_t pos, std::size_t n)
{
    if (pos + n > s.size())
        return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        // n is at most 6 in every call here, so value stays below 1,000,000.
        value = value * 10 + (c - '0');
    }
    return value;
}

// Writes exactly width digits from right to left, zero-padded, so 7 at width 2 gives "07". value
// must be non-negative, and digits above width are dropped.
void appendDigits(char *&out, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

} // namespace

Timestamp Timestamp::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const qint64 utc = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    const qint64 offset = localOffsetAtInstant(utc);
    // The wall time is the instant shifted by the offset: an offset of 3600 s adds 3,600,000,000
    // microseconds.
    return Timestamp(utc + offset * microsPerSecond, utc, false);
}

Timestamp Timestamp::fromLocalWallMicros(qint64 wallMicros)
{
    // The instant is not known yet, so the offset is looked up at the wall time itself and
    // subtracted.
    return Timestamp(wallMicros, wallMicros - localOffsetAtWall(wallMicros) * microsPerSecond, false);
}

Timestamp Timestamp::fromUtcMicros(qint64 utcMicros)
{
    // For UTC the wall fields and the instant coincide.
    return Timestamp(utcMicros, utcMicros, true);
}

std::optional<Timestamp> Timestamp::parse(QStringView text)
{
    // Every valid form is ASCII; the usual ones are short enough for the stack.
    constexpr qsizetype shortLength = 64;
    std::array<char, shortLength> shortBuffer{};
    std::string longBuffer;
    char *out = shortBuffer.data();
    // Longer text goes to a heap string of its own length; the result views whichever buffer was
    // filled.
    if (text.size() > shortLength) {
        longBuffer.resize(static_cast<std::size_t>(text.size()));
        out = longBuffer.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Any non-ASCII UTF-16 unit ends parsing, so each char passed on stands for one character
        // of the text.
        if (c >= 0x80)
            return std::nullopt;
        out[i] = static_cast<char>(c);
    }
    return parse(std::string_view(out, static_cast<std::size_t>(text.size())));
}

std::optional<Timestamp> Timestamp::parse(std::string_view s)
{
    // YYYY-MM-DD, or an expanded year ±YYYYYY as written for years outside 0 to 9999
    const bool expanded = !s.empty() && (s[0] == '+' || s[0] == '-');
    const std::size_t yearEnd = expanded ? 7 : 4;
    int year = readDigits(s, expanded ? 1 : 0, expanded ? 6 : 4);
    // "2024-05-01" has yearEnd 4 with dashes at 4 and 7, and "+010000-01-01" has yearEnd 7 with
    // dashes at 7 and 10. The size check keeps the month and day digits inside s.
    if (year < 0 || s.size() < yearEnd + 6 || s[yearEnd] != '-' || s[yearEnd + 3] != '-')
        return std::nullopt;
    if (expanded && s[0] == '-') {
        // There is no negative zero year.
        if (year == 0)
            return std::nullopt;
        year = -year;
    }
    const int month = readDigits(s, yearEnd + 1, 2);
    const int day = readDigits(s, yearEnd + 4, 2);
    // The check uses the signed year, so leap days work for expanded years too: -000004-02-29
    // passes and 2023-02-29 is rejected.
    if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month))
        return std::nullopt;
    const qint64 days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // One day below -maxDays is allowed because a negative offset can move its late hours back
    // into range. The real bound is then checked on frameWall.
    if (days < -maxDays - 1 || days > maxDays)
        return std::nullopt;

    int hour = 0;
    int minute = 0;
    int second = 0;
    qint64 micros = 0;
    bool utc = false;
    qint64 offsetSeconds = 0;
    std::size_t pos = yearEnd + 6;

    if (pos < s.size()) {
        // [T or space]HH[:MM[:SS[.fraction]]]
        if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')
            return std::nullopt;
        hour = readDigits(s, pos + 1, 2);
        if (hour < 0 || hour > 23)
            return std::nullopt;
        pos += 3;
        if (pos < s.size() && s[pos] == ':') {
            minute = readDigits(s, pos + 1, 2);
            if (minute < 0 || minute > 59)
                return std::nullopt;
            pos += 3;
            if (pos < s.size() && s[pos] == ':') {
                second = readDigits(s, pos + 1, 2);
                if (second < 0 || second > 59)
                    return std::nullopt;
                pos += 3;
                if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                    ++pos;
                    const std::size_t start = pos;
                    qint64 scale = 100000;
                    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                        // Only the first six digits count.
                        micros += (s[pos] - '0') * scale;
                        scale /= 10;
                        ++pos;
                    }
                    // A separator with no digits after it is rejected.
                    if (pos == start)
                        return std::nullopt;
                }
            }
        }
        // Z, or +HH, +HHMM, +HH:MM (and the same with a minus sign)
        if (pos < s.size()) {
            if (s[pos] == 'Z' || s[pos] == 'z') {
                utc = true;
                ++pos;
            } else if (s[pos] == '+' || s[pos] == '-') {
                const bool negative = s[pos] == '-';
                const int offsetHours = readDigits(s, pos + 1, 2);
                if (offsetHours < 0 || offsetHours > 23)
                    return std::nullopt;
                pos += 3;
                int offsetMinutes = 0;
                if (pos < s.size()) {
                    if (s[pos] == ':')
                        ++pos;
                    // Anything after +HH must be two minute digits, with or without a colon:
                    // "+0530" and "+05:30" both give 19800 seconds.
                    offsetMinutes = readDigits(s, pos, 2);
                    if (offsetMinutes < 0 || offsetMinutes > 59)
                        return std::nullopt;
                    pos += 2;
                }
                utc = true;
                // A negative offset means local time is behind UTC, so subtracting it moves the
                // time later: "-02:00" makes frameWall two hours later.
                offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (negative ? -1 : 1);
            }
        }
        // Any text left over rejects the whole string.
        if (pos != s.size())
            return std::nullopt;
    }

    const qint64 wall = days * microsPerDay + ((hour * 60 + minute) * 60 + second) * microsPerSecond + micros;
    // The offset is folded in: the stored wall time is the UTC one.
    const qint64 frameWall = utc ? wall - offsetSeconds * microsPerSecond : wall;
    // Only what can be written back is read: the written form ends at ±YYYYYY.
    if (frameWall < -maxMicros || frameWall > maxMicros)
        return std::nullopt;
    return utc ? fromUtcMicros(frameWall) : fromLocalWallMicros(frameWall);
}

void Timestamp::appendTo(std::string &out) const
{
    // floorDiv keeps rest non-negative: a wall of -1 gives days -1 and rest 86,399,999,999,
    // written as 1969-12-31T23:59:59.999999.
    const qint64 days = floorDiv(m_wallMicros, microsPerDay);
    qint64 rest = m_wallMicros - days * microsPerDay;
    const CivilDate date = civilFromDays(days);
    const qint64 hour = rest / microsPerHour;
    rest -= hour * microsPerHour;
    const qint64 minute = rest / (60 * microsPerSecond);
    rest -= minute * 60 * microsPerSecond;
    const qint64 second = rest / microsPerSecond;
    const qint64 micros = rest - second * microsPerSecond;

    std::array<char, 48> buffer{};
    char *p = buffer.data();
    if (date.year >= 0 && date.year <= 9999) {
        appendDigits(p, date.year, 4);
    } else {
        // An offset can move a four-digit year out of range: ISO 8601's expanded form.
        *p++ = date.year < 0 ? '-' : '+';
        appendDigits(p, date.year < 0 ? -date.year : date.year, 6);
    }
    *p++ = '-';
    appendDigits(p, date.month, 2);
    *p++ = '-';
    appendDigits(p, date.day, 2);
    *p++ = 'T';
    appendDigits(p, hour, 2);
    *p++ = ':';
    appendDigits(p, minute, 2);
    *p++ = ':';
    appendDigits(p, second, 2);
    *p++ = '.';
    // Whole milliseconds are written with three digits, otherwise six: 500000 gives ".500" and
    // 500001 gives ".500001".
    if (micros % microsPerMilli == 0)
        appendDigits(p, micros / microsPerMilli, 3);
    else
        appendDigits(p, micros, 6);
    if (m_utc)
        *p++ = 'Z';
    out.append(buffer.data(), static_cast<std::size_t>(p - buffer.data()));
}

QString Timestamp::toString() const
{
    std::string text;
    appendTo(text);
    // The text is pure ASCII, so the Latin-1 conversion keeps every character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace qb
