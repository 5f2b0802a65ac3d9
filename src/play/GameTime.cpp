#include "play/GameTime.h"

#include <cmath>
#include <limits>

namespace Quillomb::Game {

GameTime::GameTime(float value) {
    // Out-of-range values (NaN, beyond 32 bits) would be undefined to convert: read them as 0
    // or the largest count.
    float truncated = std::trunc(value);
    std::int32_t s = 0;
    if (std::isnan(truncated))
        s = 0;
    else if (truncated >= 2147483520.0f)
        s = std::numeric_limits<std::int32_t>::max();
    else if (truncated <= -2147483520.0f)
        s = std::numeric_limits<std::int32_t>::min();
    else
        s = static_cast<std::int32_t>(truncated);
    if (s >= 60) {
        minutes = s / 60;
        seconds = s % 60;
    } else {
        minutes = 0;
        seconds = s;
    }
}

std::string GameTime::ToString() const {
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace Quillomb::Game
