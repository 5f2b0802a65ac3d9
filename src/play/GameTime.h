#pragma once
// Minutes and seconds of a countdown, and their "m:ss" text.

#include <cstdint>
#include <string>

namespace Quillomb::Game {

class GameTime {
  public:
    /// Truncates `seconds` toward zero, then splits whole minutes off.
    explicit GameTime(float seconds);

    std::int32_t Minutes() const { return minutes; }
    std::int32_t Seconds() const { return seconds; }
    /// "4:05", "0:59", "12:00".
    std::string ToString() const;

  private:
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

}  // namespace Quillomb::Game
