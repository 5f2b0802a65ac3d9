#pragma once
// Particle emitters: a fixed pool of particles per emitter, simulated once per frame and drawn
// in one draw as camera-facing soft discs.
//
// Pooling: the pool holds `maxParticles` particles, made when the emitter first emits (or when
// `maxParticles` changes); emitting never allocates beyond it. A particle that would not fit is
// not emitted: Emit returns how many were. A particle that outlives its lifetime frees its slot
// in the same Update.
//
// Time: particles age and move by the world's game time (deltaTime), so they freeze while the
// time scale is 0, or by real time with `unscaledTime` (effects over paused windows). Ages are
// exact: a particle of lifetime L emitted at t is alive while its age is below L.
//
// Randomness: each emitter draws from a small generator of its own, seeded from the world's seed
// and the emitter's creation order, never from the world's generator: effects do not change
// what the game's own random draws give.
//
// Emission: `Emit(n)` emits n now (a burst). While `emitting`, `rateOverTime` particles a second
// come out, the fractions carried over from frame to frame (2.5 a second for 2 seconds gives 5).
// `rateOverDistance` adds particles for every metre the emitter's object moved (a trail of dust).
// Each particle starts at the emitter's position plus a point in a sphere of `shapeRadius`
// (flattened by `shapeScale`), with a velocity of `startSpeed` (+/- `speedRandom`) along
// `direction` tilted at random within a cone of `spread` (0 straight, 1 any direction in the
// hemisphere, 2 any direction), in world space.
//
// Over its life a particle's velocity gains `gravity` and loses `drag` (a fraction a second),
// its size goes from `startSize` to `endSize` and its colour from `startColor` to `endColor`
// (alpha included). The material decides blending: `Material::additive` adds light (sparkles,
// glows), otherwise alpha blending (dust, puffs). Particles are drawn unlit.
//
// Drawing: DrawMesh builds one mesh of all live particles, each a disc of `kDiscSides`
// triangles around a centre vertex of the particle's colour fading to nothing at the rim,
// facing the main camera (or +z without one), in the object's space; nullptr when no particle
// is alive, so an idle emitter costs no draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace Engine {

class ParticleSystem : public Renderer {
  public:
    static constexpr int kDiscSides = 8;

    ParticleSystem() = default;
    /// A copy has the settings and none of the particles.
    ParticleSystem(const ParticleSystem& other);

    // Settings.
    int maxParticles = 64;
    bool emitting = false;
    float rateOverTime = 0;
    float rateOverDistance = 0;
    /// Seconds a particle lives, +/- `lifetimeRandom` (a fraction of it, 0..1).
    float lifetime = 1;
    float lifetimeRandom = 0;
    float startSpeed = 1;
    float speedRandom = 0;
    Vector3 direction{0, 1, 0};
    float spread = 0.3f;
    float shapeRadius = 0;
    Vector3 shapeScale{1, 1, 1};
    /// Metres per second squared.
    Vector3 gravity{0, 0, 0};
    /// Share of the velocity lost per second (0..).
    float drag = 0;
    /// Diameter in metres.
    float startSize = 0.3f;
    float endSize = 0.3f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    bool unscaledTime = false;

    /// Emits up to `count` particles now; returns how many found a free slot.
    int Emit(int count);
    /// Removes every particle.
    void Clear();
    int particleCount() const { return static_cast<int>(live_); }
    /// Slots in the pool (0 until the first emission).
    int capacity() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1;
    };
    /// The live particles (world space). Transient.
    const Particle* particles() const { return particles_.data(); }

    const Mesh* DrawMesh() override;
    bool AlwaysTransparent() const override { return true; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Spawn(Particle& p);
    /// Uniform in [0, 1).
    float Next();
    float Range(float a, float b) { return a + (b - a) * Next(); }
    Vector3 InsideUnitSphere();
    Vector3 TiltedWithin(Vector3 axis, float spread);

    std::uint32_t rng_ = 0;

    std::vector<Particle> particles_;
    std::size_t live_ = 0;
    float rateCarry_ = 0;
    Vector3 lastPosition_;
    bool havePosition_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::int64_t builtFrame_ = -1;
};

}  // namespace Engine
