#pragma once
// The scripted person of `quillomb sim --player person`: it plays as a new person does at the
// keyboard, to measure what the game is like for one.
//
//   auto& go = world.CreateObject("Person");
//   world.DontDestroyOnLoad(go);
//   go.AddComponent<Quillomb::Autoplay::PersonPlayer>();
//   world.scenes().LoadScene("game");
//
// It plays through the Input service's keys only (W to walk, A and D to turn, Left Shift to
// sprint, J to strike, Space to jump when stuck) and the UI's buttons (the food buttons, the
// restart button, the buttons that close a window), and it acts only on what PersonSight lets
// it know: what shows on the screen, a reaction time (0.6 to 0.8 s) after it appears, and the
// kinds of animal the game has shown it.
//  - It steers as fingers on keys do: when the thing it heads for looks more than `turnStart`
//    degrees off (judged from what the screen showed `steerLag` seconds before), it holds A or
//    D for as long as it reckons the turn takes at `turnRate`, a tenth to two fifths longer
//    than needed, lets go, looks again `steerLag` later and corrects: it turns too far and back,
//    and sprinting (which turns a third as fast) makes it turn too little.
//  - It goes for the nearest animal it has noticed, whatever it is (but not, while its health
//    is under `cautiousShare`, one it knows bites), and presses J while the animal looks within
//    `reach` and ahead. It judges that from the screen as it was `steerLag` before, and judges
//    distances on screen only roughly: each new target looks `judgeMin` to `judgeMax` times as
//    far as it is, so that some strikes start too far away and miss. It
//    eats or takes the carcass, and picks up the coins and (while hurt) the health packs it
//    notices on the way. With nothing in sight it walks on, turning now and then and away
//    from water it sees ahead.
//  - It sprints on long runs and while fleeing until the energy bar is empty, then walks until
//    it is full again.
//  - Bitten, it turns on what bit it (or turns round to find it); only while its health is
//    under `lowHealthShare` does it run instead, from what bit it and from animals it knows
//    bite that are in mind within `fleeRadius`, until none has been in mind for `fleeSeconds`.
//  - Dead, it presses the game-over screen's restart button after `restartDelay` (or loads
//    "game" again when none comes within `deadTimeout`); a window that pauses play is closed
//    after `modalDelay` real seconds.
// Random choices (reaction times, where to walk) come from world.random(), so a seed gives one
// run.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/PersonSight.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace Engine {
class Terrain;
}  // namespace Engine
namespace Quillomb::Game {
class GameState;
class Player;
}  // namespace Quillomb::Game

namespace Quillomb::Autoplay {

/// What the person is doing.
enum class PersonActivity { Waiting, Explore, Hunt, Fight, Feed, Collect, Flee, LookAround, Dead };

class PersonPlayer : public Engine::Behaviour {
  public:
    // Settings: metres, game seconds and degrees unless said otherwise.
    float lowHealthShare = 0.3f;
    float cautiousShare = 0.5f;
    float fleeRadius = 20;
    float fleeSeconds = 4;
    float steerLag = 0.2f;
    float turnStart = 10;
    /// Degrees per second it reckons a held turn key turns the animal.
    float turnRate = 180;
    /// Between two presses of J.
    float strikeInterval = 0.3f;
    /// Distance at which a strike reaches, from the player's middle to the animal's.
    float reach = 2.0f;
    /// How far a target looks, as a factor of how far it is (drawn for each target).
    float judgeMin = 0.75f, judgeMax = 1.4f;
    float huntRadius = 80, coinRadius = 25, feedRadius = 30;
    /// A chase longer than this is given up for a while.
    float patience = 40;
    float restartDelay = 1, deadTimeout = 5;
    /// Real seconds.
    float modalDelay = 1;
    PersonSight sight;

    // Tally since the component started.
    /// Kill reports (GameState.BotKill) by the killed animal's name.
    std::map<std::string, int> kills;
    /// Plays that ended with the player's death.
    int deaths = 0;
    int eatClicks = 0, pickUpClicks = 0;
    int restarts = 0;
    /// XP the player's record gained, over level-ups.
    std::int64_t xpGained = 0;

    PersonPlayer() = default;
    PersonPlayer(const PersonPlayer&) = delete;
    PersonPlayer& operator=(const PersonPlayer&) = delete;

    PersonActivity activity() const { return activity_; }
    int TotalKills() const;
    /// The thing it heads for now (an animal, a carcass, an item), or nullptr. Transient.
    Engine::Component* target() const { return target_.get(); }

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    struct Avoided {
        Engine::Ref<Engine::Component> thing;
        float until = 0;
    };
    struct Bearing {
        float at = 0, degrees = 0;
    };
    // The target as the screen showed it at a time.
    struct Glance {
        float at = 0, distance = 0, degrees = 0;
    };

    void Follow(Game::GameState* hub);
    void Unfollow();
    void OnBotKill(const std::string& name);
    void TrackXp();
    void HandleDeath(float realDt);
    void HandlePause(float realDt);
    void Play(Game::GameState& hub, Game::Player& player);
    void UseFood(Game::GameState& hub, Game::Player& player);
    void Decide(Game::Player& player, float now);
    void Act(Game::Player& player, float now, float dt);
    bool Avoiding(const Engine::Component& thing, float now) const;
    void Avoid(const Engine::Component& thing, float now, float seconds);
    bool Wet(Engine::Vector3 at) const;
    bool NearEdge(Engine::Vector3 at) const;
    void NewHeading(Engine::Vector3 at, float now);
    /// Holds A or D toward `degrees` off the facing (positive to the right), as judged
    /// `steerLag` ago; forward on or off, sprinting when asked and the energy allows.
    void Steer(float degrees, bool forward, bool sprint, Game::Player& player, float now);
    void Hold(Engine::Key key, bool down);
    void ReleaseAll();

    Engine::Ref<Game::GameState> hub_;
    Engine::Ref<Engine::Terrain> terrain_;
    PersonActivity activity_ = PersonActivity::Waiting;
    bool deathCounted_ = false, restartDone_ = false;
    std::weak_ptr<void> record_;
    std::int32_t lastLevel_ = 0, lastXp_ = 0;
    float deadSeconds_ = 0, pausedSeconds_ = 0;
    // Keys held now.
    std::vector<Engine::Key> held_;
    bool jHeld_ = false;
    // Steering: what the screen showed of the bearing lately, and the turn key held.
    std::vector<Bearing> bearings_;
    int turning_ = 0;
    float turnUntil_ = -1, lookAgainAt_ = -1;
    bool exhausted_ = false;
    // Decisions.
    float decideIn_ = 0, strikeIn_ = 0, foodShownFor_ = 0, foodClickIn_ = 0;
    Engine::Ref<Engine::Component> target_, chosen_;
    float chosenSince_ = 0, judgement_ = 1;
    std::vector<Glance> glances_;
    std::vector<Engine::Vector3> threats_;
    float fleeUntil_ = -1;
    float lookAroundUntil_ = -1;
    float reactedToBite_ = -1e30f;
    float heading_ = 0, headingUntil_ = -1;
    std::vector<Avoided> avoided_;
    // Being stuck: ground covered while W was held.
    Engine::Vector3 checkFrom_;
    float checkIn_ = 0, forwardHeld_ = 0, unstickUntil_ = -1;
};

}  // namespace Quillomb::Autoplay
