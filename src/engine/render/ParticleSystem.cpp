/*
 * Simulates a pool of particles and turns the live ones into a mesh of discs. Live particles
 * always fill the first live_ slots of particles_: Emit appends after them, Update closes gaps
 * from the end, and DrawMesh reads just that range. Update ages and moves the old particles before
 * it emits, so those it adds keep age 0 until the next Update. All random values come from rng_
 * through Next, so changing the number or order of draws changes every later particle of that
 * emitter.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Engine {

namespace {

// Emitters made so far: each one's generator starts from its own place.
std::uint32_t emittersMade = 0;

}  // namespace

// A xorshift step. The top 24 bits divided by 2^24 fit a float exactly, so the largest result is
// 16777215/16777216 and 1 is never returned.
float ParticleSystem::Next() {
    if (rng_ == 0) {
        // First use: a seed from the world's and the emitter's order (never 0 for xorshift).
        rng_ = (world().random().seed() * 2654435761u) ^ (++emittersMade * 40503u) ^ 0x9E3779B9u;
        // Zero would stay zero through the shifts below, and it also marks a generator that has no
        // seed yet.
        if (rng_ == 0) rng_ = 1;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

// Draws points in the enclosing cube until one lies in the sphere, which takes about two tries on
// average and keeps the density even.
Vector3 ParticleSystem::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1, 1), Range(-1, 1), Range(-1, 1)};
        if (p.sqrMagnitude() <= 1) return p;
    }
}

// A unit vector within a cone around `axis`: `spread` 0 is the axis itself, 1 the hemisphere
// around it, 2 every direction.
Vector3 ParticleSystem::TiltedWithin(Vector3 axis, float spread) {
    const Vector3 a = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : Vector3::up();
    if (spread <= 0) return a;
    // Drawing the cosine evenly spreads directions evenly over the cap of the sphere. A spread of
    // 0.3 gives cosines from 0.7 to 1, a tilt of up to about 46 degrees.
    const float cosMax = 1 - std::min(spread, 2.0f);
    const float cosT = Range(cosMax, 1.0f);
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = Range(0.0f, 6.2831853f);
    // The helper must not be nearly parallel to the axis, or the cross product would be close to
    // zero and could not be normalized.
    const Vector3 helper = std::fabs(a.y) < 0.9f ? Vector3::up() : Vector3::right();
    const Vector3 u = Vector3::Cross(a, helper).normalized();
    const Vector3 v = Vector3::Cross(a, u);
    return a * cosT + u * (sinT * std::cos(phi)) + v * (sinT * std::sin(phi));
}

// Pool, mesh, carry and rng_ keep their defaults, so the copy seeds its own generator on first
// use.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      maxParticles(other.maxParticles),
      emitting(other.emitting),
      rateOverTime(other.rateOverTime),
      rateOverDistance(other.rateOverDistance),
      lifetime(other.lifetime),
      lifetimeRandom(other.lifetimeRandom),
      startSpeed(other.startSpeed),
      speedRandom(other.speedRandom),
      direction(other.direction),
      spread(other.spread),
      shapeRadius(other.shapeRadius),
      shapeScale(other.shapeScale),
      gravity(other.gravity),
      drag(other.drag),
      startSize(other.startSize),
      endSize(other.endSize),
      startColor(other.startColor),
      endColor(other.endColor),
      unscaledTime(other.unscaledTime) {}

void ParticleSystem::Spawn(Particle& p) {
    const Vector3 offset = Vector3::Scale(InsideUnitSphere(), shapeScale) * shapeRadius;
    p.position = transform().position() + offset;
    // With speedRandom above startSpeed the result can be negative, and the particle then flies
    // against its direction.
    const float speed = startSpeed + Range(-speedRandom, speedRandom);
    p.velocity = TiltedWithin(direction, spread) * speed;
    const float jitter = std::clamp(lifetimeRandom, 0.0f, 1.0f);
    // The lower bound keeps DrawMesh's division by lifetime valid. A lifetime of 2 with a jitter
    // of 0.25 gives 1.5 to 2.5 seconds.
    p.lifetime = std::max(1e-3f, lifetime * (1 + Range(-jitter, jitter)));
    p.age = 0;
}

int ParticleSystem::Emit(int count) {
    const std::size_t size = static_cast<std::size_t>(std::max(0, maxParticles));
    // A changed maxParticles takes effect here, not when it is set. Shrinking drops the live
    // particles in the slots cut off, and resizing can invalidate pointers from particles().
    if (particles_.size() != size) {
        particles_.resize(size);
        live_ = std::min(live_, size);
    }
    int emitted = 0;
    while (emitted < count && live_ < particles_.size()) {
        Spawn(particles_[live_++]);
        ++emitted;
    }
    return emitted;
}

void ParticleSystem::Clear() {
    live_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Movement while disabled leaves no trail: the first Update afterwards only records the
    // position.
    havePosition_ = false;
}

void ParticleSystem::Update() {
    const float dt = unscaledTime ? world().time().unscaledDeltaTime() : world().time().deltaTime();
    if (dt > 0) {
        // Age and move; a particle past its lifetime takes the last live one's slot.
        const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
        for (std::size_t i = 0; i < live_;) {
            Particle& p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The index stays put because the particle moved in has not been aged yet this
                // frame.
                p = particles_[--live_];
                continue;
            }
            p.velocity = (p.velocity + gravity * dt) * keep;
            p.position = p.position + p.velocity * dt;
            ++i;
        }
    }
    const Vector3 here = transform().position();
    if (emitting && dt > 0) {
        float due = rateCarry_ + std::max(0.0f, rateOverTime) * dt;
        if (rateOverDistance > 0 && havePosition_)
            due += rateOverDistance * Vector3::Distance(here, lastPosition_);
        const int n = static_cast<int>(std::floor(due));
        // At 2.5 a second and 0.1 s frames, due grows by 0.25 and the fourth frame emits one.
        // Particles that find no free slot are not carried over.
        rateCarry_ = due - static_cast<float>(n);
        Emit(n);
    } else if (!emitting) {
        rateCarry_ = 0;
    }
    // Recorded even when paused or not emitting, so that distance covered then is not emitted
    // later in one burst.
    lastPosition_ = here;
    havePosition_ = true;
}

const Mesh* ParticleSystem::DrawMesh() {
    if (live_ == 0) return nullptr;
    const int frame = world().time().frameCount();
    // Further calls in the same frame reuse the mesh, so particles emitted after the first build
    // appear in the next frame's.
    if (mesh_ && builtFrame_ == frame) return mesh_.get();
    builtFrame_ = frame;
    // One mesh refilled every frame: its revision tells the backend to upload it again.
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Particles";
    }
    Mesh& m = *mesh_;
    m.positions.clear();
    m.colors.clear();
    m.normals.clear();
    m.indices.clear();
    ++m.revision;
    Vector3 right = Vector3::right(), up = Vector3::up(), facing{0, 0, -1};
    if (Camera* cam = Camera::main(world())) {
        const Transform& ct = cam->transform();
        right = ct.rotation() * Vector3::right();
        up = ct.rotation() * Vector3::up();
        facing = ct.rotation() * Vector3{0, 0, -1};
    }
    const Transform& t = transform();
    const Vector3 localNormal = t.InverseTransformDirection(facing).normalized();
    const std::size_t perParticle = kDiscSides + 1;
    m.positions.reserve(live_ * perParticle);
    m.colors.reserve(live_ * perParticle);
    m.normals.reserve(live_ * perParticle);
    m.indices.reserve(live_ * kDiscSides * 3);
    const bool additive = sharedMaterial() && sharedMaterial()->additive;
    // The object's space is an affine map of the world's: the disc's axes are mapped once and
    // each particle's centre alone goes through the whole inverse transform.
    const Vector3 origin = t.InverseTransformPoint(Vector3::zero());
    // Subtracting the mapped origin removes the translation but keeps the inverse scale, so discs
    // keep their world size under a scaled object.
    const Vector3 localRight = t.InverseTransformPoint(right) - origin;
    const Vector3 localUp = t.InverseTransformPoint(up) - origin;
    float cosines[kDiscSides], sines[kDiscSides];
    for (int s = 0; s < kDiscSides; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / kDiscSides;
        cosines[s] = std::cos(a);
        sines[s] = std::sin(a);
    }
    for (std::size_t i = 0; i < live_; ++i) {
        const Particle& p = particles_[i];
        const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float radius = 0.5f * Mathf::Lerp(startSize, endSize, f);
        const Color c = Color::Lerp(startColor, endColor, f);
        // Added light fades by its colour, blended light by its alpha.
        const Color rim = additive ? Color{0, 0, 0, 0} : Color{c.r, c.g, c.b, 0};
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const Vector3 centre = t.InverseTransformPoint(p.position);
        m.positions.push_back(centre);
        // Additive colour is scaled by alpha here, so an endColor with alpha 0 fades to black,
        // which adds no light.
        m.colors.push_back(additive ? Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a} : c);
        const Vector3 r = localRight * radius, u = localUp * radius;
        for (int s = 0; s < kDiscSides; ++s) {
            m.positions.push_back(centre + r * cosines[s] + u * sines[s]);
            m.colors.push_back(rim);
        }
        for (int s = 0; s < kDiscSides; ++s) {
            // Wound so that the disc's front faces the camera.
            m.indices.push_back(base);
            // The modulo joins the last triangle back to the first rim vertex: for s = 7 it gives
            // base + 1.
            m.indices.push_back(base + 1 + static_cast<std::uint32_t>((s + 1) % kDiscSides));
            m.indices.push_back(base + 1 + static_cast<std::uint32_t>(s));
        }
    }
    m.normals.assign(m.positions.size(), localNormal);
    m.RecalculateBounds();
    return mesh_.get();
}

}  // namespace Engine
