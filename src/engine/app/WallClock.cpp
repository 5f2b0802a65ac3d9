/*
 * Converts between time points and local calendar text, going through std::tm in both directions.
 * The parsing helpers share a cursor passed by reference and move it past what they matched, so
 * they can be chained with &&. ParseLocalText tries a date first, falls back to a bare time of
 * day, and finally requires the whole text to be used up.
 */
#include "engine/app/WallClock.h"

#include <cstdio>

namespace Engine {

namespace {

// Reads `digits` decimal digits at `pos`; advances `pos`.
bool Digits(std::string_view text, std::size_t& pos, int digits, int& out) {
    if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // `pos` and `out` change only once all digits have been read; a failed call leaves both as
    // they were.
    pos += static_cast<std::size_t>(digits);
    out = value;
    return true;
}

// One or two digits.
bool Number(std::string_view text, std::size_t& pos, int& out) {
    // "7:05" gives 7 and stops at the colon, while "12" gives 1 * 10 + 2. A third digit is left
    // for the caller's next check to reject.
    if (!Digits(text, pos, 1, out)) return false;
    int next = 0;
    std::size_t p = pos;
    if (Digits(text, p, 1, next)) {
        out = out * 10 + next;
        pos = p;
    }
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// "HH:MM[:SS]" at `pos`.
bool TimeOfDay(std::string_view text, std::size_t& pos, std::tm& tm) {
    if (!Number(text, pos, tm.tm_hour) || !Expect(text, pos, ':') ||
        !Digits(text, pos, 2, tm.tm_min))
        return false;
    tm.tm_sec = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!Digits(text, pos, 2, tm.tm_sec)) return false;
    }
    return tm.tm_hour <= 23 && tm.tm_min <= 59 && tm.tm_sec <= 59;
}

}  // namespace

std::tm WallClock::LocalFields(TimePoint time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

WallClock::TimePoint WallClock::FromLocalFields(std::tm fields) {
    // -1 lets mktime work out from the time zone whether daylight saving applies; a fixed 0 could
    // shift summer times by an hour.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

std::string WallClock::ToLocalText(TimePoint time) {
    const std::tm tm = LocalFields(time);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<WallClock::TimePoint> WallClock::ParseLocalText(std::string_view text,
                                                              TimePoint today) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::size_t pos = 0;
    std::tm tm{};
    int year = 0, month = 0, day = 0;
    // A trial cursor for the date form. "12:30" fails at its colon, and `pos` is still 0 for the
    // time branch.
    std::size_t p = 0;
    if (Digits(text, p, 4, year) && Expect(text, p, '-') && Number(text, p, month) &&
        Expect(text, p, '-') && Number(text, p, day)) {
        if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
        // std::tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and
        // 5.
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        pos = p;
        // After a date alone the time fields keep their zeros, which means midnight.
        if (pos < text.size()) {
            if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
            ++pos;
            if (!TimeOfDay(text, pos, tm)) return std::nullopt;
        }
    } else {
        const std::tm now = LocalFields(today);
        tm.tm_year = now.tm_year;
        tm.tm_mon = now.tm_mon;
        tm.tm_mday = now.tm_mday;
        if (!TimeOfDay(text, pos, tm)) return std::nullopt;
    }
    // Left-over text, as in "12:30x", makes the whole input invalid.
    if (pos != text.size()) return std::nullopt;
    return FromLocalFields(tm);
}

}  // namespace Engine
