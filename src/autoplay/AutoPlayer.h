#pragma once
// The scripted player of the headless runner and of tests: it plays the game scene the way a
// person would, through the Input service's scripted source and the UI buttons only.
//
//   auto& go = world.CreateObject("AutoPlayer");
//   world.DontDestroyOnLoad(go);
//   auto& bot = go.AddComponent<Quillomb::Autoplay::AutoPlayer>();
//   world.scenes().LoadScene("game");
//   ... step; read bot.kills, bot.deaths, bot.xpGained ...
//
// It lives on an object of its own that survives scene loads and looks up the current play's
// hub (GameState::instance) and player every frame, so that it carries on after a restart.
// Every frame, while the player lives and time runs, it:
//  - uses the food buttons when a carcass is within reach: eat while health is below its
//    maximum, otherwise pick up;
//  - flees from animals it cannot beat that are close enough to pursue it (sprinting);
//  - else walks up to `errand` when a quest set it to a place, else up to `visit` when another
//    scripted part set it;
//  - else walks to the nearest carcass, then to the nearest coin within `coinRadius` (and
//    health pack while hurt), then hunts the quest's animal (an `errand` that is one) or the
//    nearest animal, of those it expects to beat (CanBeat), striking when it is in reach and in
//    front; else roams towards random far points on dry ground;
//  - steers around water and along the edge of the ground on the way, and turns away from walls
//    it is stuck against.
// When the player is dead it clicks the game-over screen's restart button, or, when no
// game-over screen comes up, loads "game" again itself. While an open window pauses the game
// it closes the pause screen or the message window. Decisions draw on world.random() only, so
// the same seed and frame time give the same play.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class Animal;
class Input;
class Terrain;
class World;
}  // namespace Engine
namespace Quillomb::Game {
class AnimalBotCommon;
class GameState;
class Player;
}  // namespace Quillomb::Game
namespace Quillomb::Skills {
class SkillData;
}

namespace Quillomb::Autoplay {

/// How the scripted player plays. Expert: it knows where every animal, carcass and coin is and
/// which fights it can win. Novice: it plays like a new person: it sees only what is in the
/// camera's view within `sightRange`, takes `reactionSeconds` to react, attacks the nearest
/// animal it sees whatever its kind, and flees only when its health is under `fleeHealthShare`.
enum class AutoProfile { Expert, Novice };

/// What the scripted player is doing.
enum class AutoActivity { Waiting, Roam, Hunt, Feed, Collect, Flee, Dead };

/// The damage the player expects to take while killing `bot` with strikes of `damage` every
/// `strikeSeconds` game seconds: none from a coward, otherwise one of the bot's hits at once and
/// one every 2 game seconds (its attack cooldown) for as long as the fight lasts. Infinite when
/// `damage` is 0 or less.
float ExpectedDamage(const Game::AnimalBotCommon& bot, float damage, float strikeSeconds);
/// True when the expected damage stays below `margin` x `health`.
bool CanBeat(const Game::AnimalBotCommon& bot, float health, float damage, float strikeSeconds,
             float margin);

/// A hash of the play's state: the frame count, the player's position and health, coins, food,
/// the player's level and XP, and each active animal's name, position and health, in creation
/// order. Equal states hash equal; 0 is never returned.
std::uint64_t StateHash(Engine::World& world);

class AutoPlayer : public Engine::Behaviour {
  public:
    // Settings: metres, game seconds unless said otherwise.
    /// Animals within this distance are hunted.
    float huntRadius = 70;
    /// Coins (and, while hurt, health packs) within this distance are collected first.
    float coinRadius = 25;
    /// Carcasses within this distance are walked to.
    float feedRadius = 30;
    /// An animal it cannot beat is fled from within its pursue range plus this margin.
    float fleeMargin = 3;
    /// Share of the player's health a fight may be expected to cost.
    float fightMargin = 0.6f;
    /// Distance of a roam target from the player.
    float roamMin = 60, roamMax = 180;
    /// Game seconds between decisions (targets are followed every frame).
    float decisionInterval = 0.5f;
    /// Real seconds on the game-over screen before restarting.
    float restartDelay = 1;
    /// Real seconds the player may lie dead without a game-over screen before "game" is
    /// loaded again.
    float deadTimeout = 5;
    /// Real seconds a window may pause the game before it is closed.
    float modalDelay = 1;
    AutoProfile profile = AutoProfile::Expert;
    /// Goes after the animals that bite back, and leaves health packs where they are (a
    /// walkthrough that wants the player dead).
    bool seekFights = false;
    /// Novice: metres it sees within the camera's view.
    float sightRange = 60;
    /// Novice: game seconds between seeing something and acting on it.
    float reactionSeconds = 0.3f;
    /// Novice: share of its maximum health below which it runs from what attacks it.
    float fleeHealthShare = 0.25f;
    /// Whether it eats or takes the carcasses it walks to (a walkthrough leaves that to its
    /// script: the player then stands at the carcass with its buttons showing).
    bool useFood = true;
    /// Where a running quest wants the player to go (its next checkpoint, item or flag), or
    /// null: walked to ahead of carcasses, prey and coins; only a flight comes first. An animal
    /// (a kill quest's own) is hunted instead, ahead of other prey and from any distance, when
    /// it is worth the fight; while it is not, play goes on as without an errand.
    std::function<Engine::Component*()> errand;
    /// Something another scripted part wants to reach (a mate candidate, say): while it is set
    /// and active, the player walks up to it unless it has to flee.
    Engine::Ref<Engine::Component> visit;

    // Tally since the component started.
    /// Kill reports (GameState.BotKill) by the killed bot's name.
    std::map<std::string, int> kills;
    /// Plays that ended with the player's death.
    int deaths = 0;
    /// Coin reports (GameState.CoinPicked).
    int coinsPicked = 0;
    /// Clicks on the eat and the pick-up button.
    int eatClicks = 0, pickUpClicks = 0;
    /// XP the player's record gained, over level-ups.
    std::int64_t xpGained = 0;
    /// Restarts: restart-button clicks and reloads of "game".
    int restarts = 0;

    AutoPlayer() = default;
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    AutoActivity activity() const { return activity_; }
    /// Total kills of every species.
    int TotalKills() const;

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    struct Avoided {
        Engine::Ref<Engine::Component> bot;
        float until = 0;
    };

    void Follow(Game::GameState* hub);
    void Unfollow();
    void OnBotKill(const std::string& name);
    void OnDead();
    void OnCoinPicked();
    void TrackXp();
    void HandleDeath(Engine::Input& input, float realDt);
    void HandlePause(float realDt);
    void Play(Game::GameState& hub, Game::Player& player, Engine::Animal& animal,
              Engine::Input& input);
    void UseFood(Game::GameState& hub, Game::Player& player);
    void Decide(Game::Player& player, Engine::Animal& animal);
    bool PickRoamTarget(Engine::Vector3 from);
    bool Avoiding(const Engine::Component& bot) const;
    /// Whether the player would notice something at `p` (always for the expert).
    bool Sees(Engine::Vector3 p, Engine::Vector3 from) const;
    void Avoid(Engine::Component& bot, float seconds);
    /// Within a few metres of the edge of the ground.
    bool NearEdge(Engine::Vector3 at) const;
    /// `dir` turned, when needed, so that the ground a few metres ahead is dry and not at the
    /// edge.
    Engine::Vector3 DryDirection(Engine::Vector3 from, Engine::Vector3 dir);
    bool Wet(Engine::Vector3 at) const;
    float GroundAt(Engine::Vector3 at) const;
    void Steer(Engine::Input& input, const Engine::Transform& body, Engine::Vector3 dir, float v,
               bool sprint);
    void Release(Engine::Input& input);

    AutoActivity activity_ = AutoActivity::Waiting;
    Engine::Ref<Game::GameState> hub_;
    Engine::Ref<Engine::Terrain> terrain_;
    bool deathCounted_ = false, restartDone_ = false;
    float deadSeconds_ = 0, pausedSeconds_ = 0;
    // XP of the record seen last.
    std::weak_ptr<void> record_;
    std::int32_t lastLevel_ = 0, lastXp_ = 0;
    // Decision state.
    float decideIn_ = 0;
    Engine::Ref<Engine::Component> target_, chosen_;
    Engine::Vector3 point_;
    std::vector<Engine::Vector3> threats_;
    bool hasRoamTarget_ = false;
    Engine::Vector3 roamTarget_;
    float roamSince_ = 0, huntSince_ = 0;
    std::vector<Avoided> avoided_;
    // Being stuck: distance covered over a window of game time.
    Engine::Vector3 checkFrom_;
    float checkIn_ = 0, unstickFor_ = 0, unstickSide_ = 1, wantedForward_ = 0;
    int stuckCount_ = 0;
    float clickIn_ = 0;
    bool sprinting_ = false;
};

}  // namespace Quillomb::Autoplay
