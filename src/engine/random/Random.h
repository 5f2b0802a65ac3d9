#pragma once
// The engine's one seedable random generator. Tests and the headless runner pass a seed.

#include <cstdint>
#include <random>

#include "engine/math/Math.h"

namespace Engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed), seed_(seed) {}
    void Seed(std::uint32_t seed) {
        gen_.seed(seed);
        seed_ = seed;
    }
    /// The seed given last (at construction or by Seed), for generators of their own that
    /// should follow the same seed without drawing from this one.
    std::uint32_t seed() const { return seed_; }

    /// Uniform in [a, b], both ends included; a > b is allowed and mirrors the range.
    float Range(float a, float b) { return a + (b - a) * value(); }
    /// Uniform in [a, b): a included, b excluded; returns a when b <= a.
    int Range(int a, int b);
    /// Uniform in [0, 1], both ends included.
    float value();
    /// A point inside the unit circle, uniform over its area.
    Vector2 insideUnitCircle();
    /// A point inside the unit sphere, uniform over its volume.
    Vector3 insideUnitSphere();
    /// A point on the unit sphere's surface, uniform over it.
    Vector3 onUnitSphere();

  private:
    std::mt19937 gen_;
    std::uint32_t seed_;
};

}  // namespace Engine
