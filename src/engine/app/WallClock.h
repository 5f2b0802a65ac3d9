#pragma once
// The wall clock: the system's date and time, as opposed to the frame clock of Time. Timers that
// must run across restarts (hourly prizes) measure with it. Tests replace the source to set the
// date and time; the World's instance is world.Service<WallClock>().

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Time.h"

namespace Engine {

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current date and time: the system clock, or the source set by SetSource. Main thread.
    TimePoint Now() const { return source_ ? source_() : std::chrono::system_clock::now(); }
    /// Replaces where Now() reads from; an empty function restores the system clock.
    void SetSource(std::function<TimePoint()> source) { source_ = std::move(source); }
    /// Makes Now() `start` plus the unscaled seconds `time` has run, so that the date moves with
    /// the frames of a stepped run (the headless runner, walkthroughs). `time` must outlive the
    /// clock (both belong to one World).
    void FollowFrames(const Time& time, TimePoint start) {
        SetSource([&time, start] {
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(time.unscaledTime()));
        });
    }

    /// `time` as local date and time text, "YYYY-MM-DD HH:MM:SS" (whole seconds, cut down).
    static std::string ToLocalText(TimePoint time);
    /// Reads local date and time text leniently: "YYYY-MM-DD HH:MM[:SS]", "YYYY-MM-DDTHH:MM[:SS]",
    /// "YYYY-MM-DD" (midnight) or "HH:MM[:SS]" (that time of the day of `today`), surrounding
    /// spaces allowed. Nothing for any other text or a field out of range.
    static std::optional<TimePoint> ParseLocalText(std::string_view text, TimePoint today);
    /// The local calendar fields of `time`.
    static std::tm LocalFields(TimePoint time);
    /// The time of local calendar fields (tm_isdst is taken as unknown).
    static TimePoint FromLocalFields(std::tm fields);

  private:
    std::function<TimePoint()> source_;
};

}  // namespace Engine
