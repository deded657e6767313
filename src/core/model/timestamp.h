#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// A point in time as the document stores it: wall-clock fields to the microsecond,
// plus whether the value is UTC (read with a zone designator) or local.
// Comparisons are between instants, whatever the form.
class Timestamp
{
public:
    // The current local time.
    static Timestamp now();
    // Local wall-clock time from microseconds since 1970-01-01T00:00:00 (no zone applied).
    static Timestamp fromLocalWallMicros(qint64 wallMicros);
    // UTC time from microseconds since the Unix epoch.
    static Timestamp fromUtcMicros(qint64 utcMicros);

    // Accepts "2024-05-01T10:00:00.000", the date alone, a space for "T", minutes or seconds
    // left out, any number of fraction digits (the first six count), and "Z" or a numeric
    // offset (which makes the value UTC), and a year of six digits after a sign as written
    // below. Empty result when the text is not a timestamp or lies beyond what can be written.
    static std::optional<Timestamp> parse(QStringView text);
    static std::optional<Timestamp> parse(std::string_view utf8);

    // "2024-05-01T10:00:00.000", three more digits when the microseconds are not zero,
    // and a trailing "Z" for UTC values. A year outside 0 to 9999, which an offset can
    // give, is written with a sign and six digits ("+010000", "-000001").
    QString toString() const;
    // Appends the same text as toString(), as UTF-8.
    void appendTo(std::string &out) const;

    bool isUtc() const { return m_utc; }
    // Wall-clock fields as microseconds since 1970-01-01T00:00:00 in the value's own frame.
    qint64 wallMicros() const { return m_wallMicros; }
    // The instant, microseconds since the Unix epoch.
    qint64 instantMicros() const { return m_instantMicros; }

    friend bool operator==(const Timestamp &a, const Timestamp &b)
    {
        return a.m_instantMicros == b.m_instantMicros;
    }
    friend std::strong_ordering operator<=>(const Timestamp &a, const Timestamp &b)
    {
        return a.m_instantMicros <=> b.m_instantMicros;
    }

    // Same text form and same instant: what a round trip through the file must keep.
    bool isIdentical(const Timestamp &other) const
    {
        return m_wallMicros == other.m_wallMicros && m_utc == other.m_utc;
    }

private:
    constexpr Timestamp(qint64 wallMicros, qint64 instantMicros, bool utc)
        : m_wallMicros(wallMicros), m_instantMicros(instantMicros), m_utc(utc)
    {}

    qint64 m_wallMicros = 0;
    qint64 m_instantMicros = 0;
    bool m_utc = false;
};

} // namespace qb
