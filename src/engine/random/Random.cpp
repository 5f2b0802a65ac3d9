/*
 * Turns raw 32-bit draws into bounded integers, floats and uniform points, throwing away draws
 * that would skew the result. A call may therefore use a varying number of draws, which shifts
 * what later calls return.
 */
#include "engine/random/Random.h"

namespace Engine {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Subtracting in 64 bits keeps b - a from overflowing int. With a = 0 and b = 6 the limit is
    // 4294967292, so the top four draws are rejected.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t r;
    do
        r = gen_();
    while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1);
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.magnitude();
        // Too short a vector gives no dependable direction when divided by its length.
        if (m > 1e-3f) return p / m;
    }
}

}  // namespace Engine
