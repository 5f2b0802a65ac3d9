/*
 * Turns what the main camera shows each frame into a short memory of animals, coins and health
 * packs, plus a lasting record of how each species behaves. Look drives it: whatever passes
 * ShowsOnScreen goes to See, which opens or refreshes a sighting and, for animals, passes the new
 * velocity to WatchBehaviour and so to Learn. Only then does it drop stale entries and compare
 * health with the previous frame to find a biter. Speeds and charge times are measured between
 * successive looks, so Look has to run every frame. Struck supplies the strikes without which an
 * animal running off teaches nothing.
 */
#include "autoplay/PersonSight.h"

#include <algorithm>
#include <cmath>

#include "autoplay/Bearings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "wildlife/AnimalBotCommon.h"

namespace Quillomb::Autoplay {

namespace {

using Engine::Vector3;

constexpr float kDeg2Rad = 0.0174532925f;
// What a coin or a health pack measures, metres.
constexpr float kItemHeight = 0.6f;
// An animal without a body capsule.
constexpr float kAnimalHeight = 0.8f;
// Metres per game second.
constexpr float kFastest = 25;

// The two round caps alone measure twice the radius, so a capsule set to height 0.5 with radius
// 0.4 counts as 0.8 tall.
float HeightOf(const Engine::Component& thing) {
    if (auto* body = thing.GetComponent<Engine::CapsuleCollider>())
        return std::max(body->height(), 2 * body->radius());
    return kAnimalHeight;
}

// Looks at direct children only; a marker nested deeper is not found.
bool ShowsMarker(const Engine::GameObject& animal, const std::string& marker) {
    for (Engine::Transform* child : animal.transform().children())
        if (child->gameObject().name == marker && child->gameObject().activeInHierarchy())
            return true;
    return false;
}

}  // namespace

bool GroundHides(const Engine::Terrain& terrain, Vector3 from, Vector3 to) {
    const Vector3 way = to - from;
    const float length = way.magnitude();
    // The last stretch is the thing's own ground.
    const float checked = length - 0.5f;
    // Also keeps a zero length out of the division below and guarantees at least one step.
    if (checked <= 0) return false;
    const int steps = static_cast<int>(std::ceil(checked));
    for (int i = 1; i <= steps; ++i) {
        const Vector3 p =
            from + way * (checked * static_cast<float>(i) / static_cast<float>(steps) / length);
        if (terrain.SampleHeight(p.x, p.z) > p.y) return true;
    }
    return false;
}

bool ShowsOnScreen(const Engine::Camera& camera, const Engine::Terrain* terrain, Vector3 foot,
                   float height, int layer, float minPixels) {
    const Vector3 middle = foot + Vector3{0, height / 2, 0};
    // In front, inside the view and within the distance the camera draws.
    if (!camera.Sees(middle, 0, layer)) return false;
    const float depth = camera.worldToCameraMatrix().MultiplyPoint3x4(middle).z;
    // The clamp keeps the tangent finite and above zero. With a 60 degree view, a depth of 20
    // spans about 23.1 m, so a 0.6 m coin on a 1080 pixel high screen is about 28 pixels tall.
    const float tanHalf = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad / 2);
    const float pixels =
        height / (2 * tanHalf * std::max(depth, 1e-3f)) * static_cast<float>(camera.pixelHeight());
    if (pixels < minPixels) return false;
    // The ground sampling comes last because it costs the most. It aims at the top, so an animal
    // whose back shows over a ridge still counts; without terrain nothing is hidden.
    return !terrain ||
           !GroundHides(*terrain, camera.transform().position(), foot + Vector3{0, height, 0});
}

void PersonSight::Look(Engine::World& world, const Engine::Transform& player, float health) {
    const float now = world.time().time();
    const float dt = lastLook_ < 0 ? 0 : std::max(0.0f, now - lastLook_);
    lastLook_ = now;
    const Vector3 at = player.position();

    // See sets the flag again for what shows now, so whatever stays false is out of sight this
    // frame.
    for (Sighting& s : sightings_)
        s.visible = false;
    const Engine::Camera* camera = Engine::Camera::main(world);
    const Engine::Terrain* terrain = world.FindObjectOfType<Engine::Terrain>();
    auto look = [&](Engine::Component& thing, Game::AnimalBotCommon* bot, float height) {
        // Without a main camera nothing is seen, and existing sightings simply age out.
        if (!camera || !thing.gameObject().activeInHierarchy()) return;
        const Vector3 p = thing.transform().position();
        if (!ShowsOnScreen(*camera, terrain, p, height, thing.gameObject().layer, minPixels))
            return;
        See(thing, bot, at, now, dt, world);
    };
    for (Game::AnimalBotCommon* bot : world.FindObjectsOfType<Game::AnimalBotCommon>())
        look(*bot, bot, HeightOf(*bot));
    for (Game::CoinItem* coin : world.FindObjectsOfType<Game::CoinItem>())
        if (!coin->used) look(*coin, nullptr, kItemHeight);
    for (Game::HealthPackItem* pack : world.FindObjectsOfType<Game::HealthPackItem>())
        if (!pack->used) look(*pack, nullptr, kItemHeight);
    // Destroyed or deactivated things go at once. Others linger while out of sight: last seen at
    // 10.0 with forgetSeconds 1.5, one is kept through 11.5.
    std::erase_if(sightings_, [&](const Sighting& s) {
        return !s.thing || !s.thing->gameObject().activeInHierarchy() ||
               (!s.visible && now - s.lastSeen > forgetSeconds);
    });
    std::erase_if(struck_, [&](const Strike& s) { return !s.bot || now - s.at > struckMemory; });

    // A drop of the health bar is a bite, felt at once; the animal blamed is the nearest live
    // one in sight within reach (it lunges as it bites).
    if (lastHealth_ >= 0 && health < lastHealth_ - 1e-4f) {
        lastBite_ = now;
        biteNoticeAt_ = now + world.random().Range(reactionMin, reactionMax);
        Sighting* blamed = nullptr;
        // Starting at biteReach makes one comparison serve as both the range limit and the search
        // for the nearest.
        float best = biteReach;
        for (Sighting& s : sightings_) {
            if (!s.visible || !s.bot() || s.bot()->IsDead()) continue;
            const float d = Flat(s.seenAt - at).magnitude();
            if (d <= best) {
                best = d;
                blamed = &s;
            }
        }
        // Cleared first, so a bite with no animal in reach does not leave the previous biter
        // blamed.
        biter.Reset();
        if (blamed) {
            biter = blamed->bot();
            Learn(*blamed->bot(), AnimalKind::Biter);
        }
    }
    // Stored on every look, so healing only raises the level the next drop is measured from. The
    // -1 set by Clear stops the first reading of a new play from counting as a bite.
    lastHealth_ = health;
}

void PersonSight::See(Engine::Component& thing, Game::AnimalBotCommon* bot, Vector3 at, float now,
                      float dt, Engine::World& world) {
    const Vector3 p = thing.transform().position();
    Sighting* s = Find(thing);
    if (!s) {
        Sighting fresh;
        fresh.thing = &thing;
        fresh.since = now;
        fresh.noticeAt = now + world.random().Range(reactionMin, reactionMax);
        fresh.seenAt = p;
        fresh.lastSeen = now;
        sightings_.push_back(fresh);
        // Taken after push_back, which may move the whole vector.
        s = &sightings_.back();
    } else if (dt > 0 && now - s->lastSeen <= dt * 1.5f) {
        // Seen in the frame before too: how it moves shows.
        const Vector3 moved = Flat(p - s->seenAt) * (1 / (now - s->lastSeen));
        // Faster than any animal runs: it was put there (a pool hands animals out anywhere),
        // it did not run there.
        s->velocity = moved.magnitude() > kFastest ? Vector3{} : s->velocity * 0.6f + moved * 0.4f;
    } else {
        // Reached after a break in sight or when no game time has passed, where no speed can be
        // measured. In the branch above the gap is at least dt, so its division never meets zero.
        s->velocity = Vector3{};
    }
    s->visible = true;
    s->seenAt = p;
    s->lastSeen = now;
    if (bot) {
        // Runs before WatchBehaviour, and without waiting for the reaction time.
        if (ShowsMarker(bot->gameObject(), hostileMarker)) Learn(*bot, AnimalKind::Biter);
        WatchBehaviour(*s, at, now, dt);
    }
}

void PersonSight::WatchBehaviour(Sighting& s, Vector3 player, float now, float dt) {
    if (s.bot()->IsDead()) {
        s.chargingFor = 0;
        return;
    }
    const Vector3 toPlayer = Flat(player - s.seenAt);
    // Almost on top of the player there is no direction to measure against, so the charge count is
    // left as it is.
    if (toPlayer.sqrMagnitude() < 1e-6f) return;
    // Positive means approaching. Only the animal's own velocity enters, so a player running at a
    // still animal does not make it look like a charge.
    const float closing = Vector3::Dot(s.velocity, toPlayer.normalized());
    // One slower frame restarts the count. Smoothing delays the start: an animal going from rest
    // to a steady 6 reads 2.4, 3.84, then 4.7, passing a chargeSpeed of 4 on the third
    // measurement.
    s.chargingFor = closing > chargeSpeed ? s.chargingFor + dt : 0;
    if (s.chargingFor >= chargeSeconds) Learn(*s.bot(), AnimalKind::Biter);
    if (-closing > fleeSpeed && StruckLately(*s.bot(), now) &&
        KindOf(*s.bot()) == AnimalKind::Unknown)
        Learn(*s.bot(), AnimalKind::Runner);
}

// Keeps one entry per animal; a repeated strike only renews its time.
void PersonSight::Struck(const Game::AnimalBotCommon& bot, float now) {
    for (Strike& s : struck_)
        if (s.bot.get() == &bot) {
            s.at = now;
            return;
        }
    struck_.push_back(
        {Engine::Ref<Engine::Component>(const_cast<Game::AnimalBotCommon*>(&bot)), now});
}

bool PersonSight::StruckLately(const Engine::Component& bot, float now) const {
    // The age is checked here as well because Look prunes old strikes only after the animals have
    // been watched.
    for (const Strike& s : struck_)
        if (s.bot.get() == &bot && now - s.at <= struckMemory) return true;
    return false;
}

// Resetting lastLook_ makes the next look start with a dt of zero, so the time between plays is
// not taken for a frame.
void PersonSight::Clear() {
    sightings_.clear();
    struck_.clear();
    biter.Reset();
    lastHealth_ = -1;
    lastLook_ = -1;
    lastBite_ = biteNoticeAt_ = -1e30f;
}

Game::AnimalBotCommon* PersonSight::Sighting::bot() const {
    return dynamic_cast<Game::AnimalBotCommon*>(thing.get());
}

PersonSight::Sighting* PersonSight::Find(const Engine::Component& thing) {
    for (Sighting& s : sightings_)
        if (s.thing.get() == &thing) return &s;
    return nullptr;
}

// Also returns things briefly out of sight, with their last seen position. The pointer goes into
// sightings_, so it must not be kept past the next Look or Clear.
const PersonSight::Sighting* PersonSight::Noticed(const Engine::Component& thing, float now) const {
    for (const Sighting& s : sightings_)
        if (s.thing.get() == &thing) return s.noticed(now) ? &s : nullptr;
    return nullptr;
}

// Species are told apart by the object's name. A Runner can still become a Biter, but never the
// reverse.
void PersonSight::Learn(const Game::AnimalBotCommon& bot, AnimalKind kind) {
    const std::string& species = bot.gameObject().name;
    for (Learned& l : learned_)
        if (l.species == species) {
            // That it bites is not unlearned by seeing one run.
            if (l.kind != AnimalKind::Biter) l.kind = kind;
            return;
        }
    learned_.push_back({species, kind});
}

// The first match is enough, since Learn keeps a single entry per name.
AnimalKind PersonSight::KindOf(const Game::AnimalBotCommon& bot) const {
    for (const Learned& l : learned_)
        if (l.species == bot.gameObject().name) return l.kind;
    return AnimalKind::Unknown;
}

}  // namespace Quillomb::Autoplay
