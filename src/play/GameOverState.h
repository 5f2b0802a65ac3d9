#pragma once
// The game-over screen: shown once per play when the player dies, with time paused; it tells
// what ended the play (the animal that killed the player, or a quest's countdown), how long the
// play lasted, its kills and score and the best score so far (kept in the stored settings); its
// buttons go to the main menu or restart the play, each after an interstitial when one is
// offered.

#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Data::Levels {
class SceneLoader;
}

namespace Quillomb::Game {

class GameState;
class GameTimeController;
class Player;

class GameOverState : public Engine::Behaviour {
  public:
    /// The stored-settings key of the best score.
    static constexpr const char* kBestScoreKey = "bestScore";

    Engine::Ref<GameState> game;
    Engine::Ref<Engine::Button> menuButton;
    Engine::Ref<Engine::Button> restartButton;
    Engine::Ref<Data::Levels::SceneLoader> sceneLoader;
    Engine::Ref<Engine::GameObject> gameOverScreen;
    Engine::Ref<GameTimeController> gameTime;
    /// The player's animal: what hit it last is the cause of its death; alive at the end, the
    /// play ended by a quest's countdown.
    Engine::Ref<Player> player;
    /// The lines of the summary; each may be absent.
    Engine::Ref<Engine::Text> causeText, timeText, killsText, scoreText, bestScoreText;

    bool IsActive() const { return active; }
    /// Kills reported to the hub in this play.
    std::int32_t Kills() const { return kills_; }
    /// The localised line telling what ended the play, as the screen shows it.
    std::string CauseLine() const;

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    void OnDead();
    void OnBotKill(const std::string&) { ++kills_; }
    void ShowSummary();
    void LeaveTo(const char* sceneName);
    bool active = false;
    Engine::Ref<GameState> subscribed_;
    float startTime_ = 0;
    std::int32_t kills_ = 0;
};

}  // namespace Quillomb::Game
