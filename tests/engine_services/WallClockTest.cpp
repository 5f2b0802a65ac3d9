/*
 * Checks how WallClock turns local time into text and back, and that its time source can be
 * swapped. Expected points are built through WallClock::FromLocalFields, so the tests name no time
 * zone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "engine/app/WallClock.h"

namespace {

using Engine::WallClock;

WallClock::TimePoint Local(int year, int month, int day, int hh, int mm, int ss) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 2026 is stored as 126 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hh;
    tm.tm_min = mm;
    tm.tm_sec = ss;
    return WallClock::FromLocalFields(tm);
}

TEST(WallClock, LocalTextReadsBackAndLenientFormsAreUnderstood) {
    // Also the reference passed to ParseLocalText, which takes the date from it when the text
    // holds only a time.
    const auto today = Local(2026, 3, 10, 14, 30, 15);
    EXPECT_EQ(WallClock::ToLocalText(today), "2026-03-10 14:30:15");
    struct Case {
        const char* text;
        // nullopt means the text must be refused.
        std::optional<WallClock::TimePoint> read;
    } cases[] = {
        {"2026-03-10 14:30:15", today},
        {"  2026-03-10T14:30:15 ", today},
        {"2026-3-10 14:30", Local(2026, 3, 10, 14, 30, 0)},
        {"2026-03-10", Local(2026, 3, 10, 0, 0, 0)},
        {"01:00:00", Local(2026, 3, 10, 1, 0, 0)},  // a time of day is today's
        {"1:05", Local(2026, 3, 10, 1, 5, 0)},
        {"", std::nullopt},
        {"638400000000000000", std::nullopt},
        {"2026-13-01 00:00", std::nullopt},
        {"25:00", std::nullopt},
        {"2026-03-10 14:30:15 extra", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WallClock::ParseLocalText(c.text, today), c.read) << '"' << c.text << '"';
}

TEST(WallClock, TheSourceCanBeSetAndRestored) {
    WallClock clock;
    const auto fixed = Local(2020, 1, 1, 0, 0, 0);
    clock.SetSource([fixed] { return fixed; });
    EXPECT_EQ(clock.Now(), fixed);
    // A null source brings back the system clock. The five seconds allow for the time between the
    // two readings.
    clock.SetSource(nullptr);
    EXPECT_LT(std::chrono::abs(clock.Now() - std::chrono::system_clock::now()),
              std::chrono::seconds(5));
}

}  // namespace
