#pragma once
// What the scripted person (PersonPlayer) knows of the animals, coins and health packs around it:
// only what the game shows on screen, noticed a reaction time after it appears.
//
//   PersonSight sight;
//   every frame:  sight.Look(world, playerBody, playerHealth);
//   then act on:  sight.Noticed() ... sight.KindOf(bot)
//
// Seeing: an animal (a coin, a health pack) shows when the middle of its body is inside the main
// camera's view, in front of it and within the distance the camera draws its layer (never beyond
// the quality level's draw distance), at least `minPixels` tall on screen, and the line from the
// camera to its top does not pass under the ground (hills hide it). Noticing: a thing that comes
// into sight is noticed a reaction time later (drawn from `reactionMin`..`reactionMax` game seconds
// for each appearance); one that stays out of sight for `forgetSeconds` is forgotten, and
// coming back into sight after that is a new appearance.
//
// Kinds: the person does not know what an animal is by its looks; it learns it from what the
// game shows. An animal that bites (the player's health drops while it is noticed within
// `biteReach`), runs at the player (it closes in faster than `chargeSpeed`) or shows a marker
// over it (an active child object named `hostileMarker`) is a Biter; one that runs away from
// the player faster than `fleeSpeed` after the player has struck at it is a Runner. What one
// animal showed counts for every animal that looks the same (the same species) from then on.
// Until then its kind is Unknown.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class Camera;
class Terrain;
class Transform;
class World;
}  // namespace Engine
namespace Quillomb::Game {
class AnimalBotCommon;
class InterractibleItem;
}  // namespace Quillomb::Game

namespace Quillomb::Autoplay {

/// True when a thing `height` metres tall standing at `foot` shows on `camera`'s screen: the
/// middle of it inside the view and in front of the camera, within the cull distance of `layer`,
/// at least `minPixels` tall, and (with `terrain`) not hidden behind the ground.
bool ShowsOnScreen(const Engine::Camera& camera, const Engine::Terrain* terrain,
                   Engine::Vector3 foot, float height, int layer, float minPixels);

/// True when the ground of `terrain` rises above the straight line from `from` to `to`
/// (sampled at most a metre apart; the last half metre before `to` is not checked).
bool GroundHides(const Engine::Terrain& terrain, Engine::Vector3 from, Engine::Vector3 to);

enum class AnimalKind { Unknown, Biter, Runner };

class PersonSight {
  public:
    /// One thing the person has in mind: an animal (live or a carcass) or an item.
    struct Sighting {
        Engine::Ref<Engine::Component> thing;
        /// The animal, or nullptr for an item (or a thing gone). Transient.
        Game::AnimalBotCommon* bot() const;
        /// Where it was seen last, and its ground velocity as seen (metres per game second).
        Engine::Vector3 seenAt, velocity;
        /// Game seconds: when it came into sight, when it is (or was) noticed, when seen last.
        float since = 0, noticeAt = 0, lastSeen = 0;
        /// In sight this frame.
        bool visible = false;
        /// Game seconds it has closed in faster than chargeSpeed, without a break.
        float chargingFor = 0;
        bool noticed(float now) const { return now >= noticeAt; }
    };

    // Settings: game seconds and metres.
    float reactionMin = 0.6f, reactionMax = 0.8f;
    float forgetSeconds = 1.5f;
    float minPixels = 3;
    float biteReach = 3.5f;
    float chargeSpeed = 4, chargeSeconds = 0.5f;
    float fleeSpeed = 5;
    /// Seconds after a strike at an animal during which running away counts as fleeing it.
    float struckMemory = 6;
    std::string hostileMarker = "HostileMarker";

    /// Takes in this frame: what shows on the main camera, the player's health (a drop is a
    /// bite felt now) and the animals' behaviour. Draws reaction times from world.random().
    void Look(Engine::World& world, const Engine::Transform& player, float health);
    /// The player struck at `bot` now (it watches how the animal answers).
    void Struck(const Game::AnimalBotCommon& bot, float now);
    /// Forgets everything seen (a new play); what was learned of the species stays.
    void Clear();

    /// Every animal in mind, noticed or not yet. Transient: do not store.
    const std::vector<Sighting>& sightings() const { return sightings_; }
    /// The sighting of `thing` when it has been noticed and not forgotten, else nullptr.
    /// Transient.
    const Sighting* Noticed(const Engine::Component& thing, float now) const;
    /// What the person knows `bot` to be.
    AnimalKind KindOf(const Game::AnimalBotCommon& bot) const;
    /// Game seconds of the last bite felt (minus infinity before the first), and when the
    /// person reacts to it.
    float lastBite() const { return lastBite_; }
    float biteNoticeAt() const { return biteNoticeAt_; }
    /// The animal blamed for the last bite (noticed within biteReach), or empty.
    Engine::Ref<Game::AnimalBotCommon> biter;

  private:
    struct Learned {
        std::string species;
        AnimalKind kind = AnimalKind::Unknown;
    };
    struct Strike {
        Engine::Ref<Engine::Component> bot;
        float at = 0;
    };
    Sighting* Find(const Engine::Component& thing);
    void See(Engine::Component& thing, Game::AnimalBotCommon* bot, Engine::Vector3 at, float now,
             float dt, Engine::World& world);
    void Learn(const Game::AnimalBotCommon& bot, AnimalKind kind);
    void WatchBehaviour(Sighting& s, Engine::Vector3 player, float now, float dt);
    bool StruckLately(const Engine::Component& bot, float now) const;

    std::vector<Sighting> sightings_;
    std::vector<Learned> learned_;
    std::vector<Strike> struck_;
    float lastHealth_ = -1, lastLook_ = -1;
    float lastBite_ = -1e30f, biteNoticeAt_ = -1e30f;
};

}  // namespace Quillomb::Autoplay
