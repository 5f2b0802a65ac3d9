#pragma once
// The read-only values a walkthrough can check: what a person reads off the HUD, plus a few
// tallies. Nothing here changes the game.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
}
namespace Quillomb::Game {
class GameState;
}

namespace Quillomb::Autoplay {

/// Follows the current play's hub (it changes with every load of "game") and counts its kill
/// and death reports.
class PlayTally {
  public:
    PlayTally() = default;
    ~PlayTally();
    PlayTally(const PlayTally&) = delete;
    PlayTally& operator=(const PlayTally&) = delete;

    /// Call once a frame: subscribes to a new hub.
    void Follow();
    /// Stops following the hub (before its World ends); the counts stay.
    void Leave() { Unfollow(); }

    int kills = 0;
    int deaths = 0;
    /// Kills by the killed animal's kind (its template name: "hare", "fox", ...).
    std::map<std::string, int, std::less<>> killsOf;
    /// Where the player's animal was when this play's hub was first seen.
    std::optional<Engine::Vector3> start;
    /// Where the robot (the alternate character) stood when it was first seen in this play.
    std::optional<Engine::Vector3> robotStart;

  private:
    void Unfollow();
    Engine::Ref<Game::GameState> hub_;
    Engine::EventToken killToken_{}, deadToken_{};
};

/// Where the nearest `kind` is, on the ground, from the player's animal: "hare", "fox" or
/// another animal kind (a live one), "carcass" (a dead animal of any kind still lying there),
/// "coin" (a coin lying in the world) or "tree" (a trunk's foot). Nothing when there is no play or
/// no such thing.
struct Sighting {
    /// Metres on the ground from the player.
    double distance = 0;
    /// Degrees from where the player's animal faces to the thing, -180..180, positive to the
    /// right.
    double bearing = 0;
    /// The animal's current health (0 for a tree or a carcass).
    double health = 0;
};
std::optional<Sighting> Nearest(Engine::World& world, std::string_view kind);

/// The value of query `name` (see QueryNames), or nullopt when it has none now (no play, no
/// player record).
std::optional<double> QueryValue(Engine::World& world, std::string_view name,
                                 const PlayTally& tally);

}  // namespace Quillomb::Autoplay
