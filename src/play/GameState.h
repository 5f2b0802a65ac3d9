#pragma once
// The hub of one play of the game scene: gameplay reports what happened, the hub raises one
// event per report, and listeners (goals, quest controller, combo counter, game-over screen,
// tips) subscribe without the reporters knowing them.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "progression/SkillData.h"

namespace Engine {
class AnimalAttackTrigger;
}
namespace Quillomb::Skills {
class SkillController;
}
namespace Quillomb::Data::Levels {
class QuestController;
}
namespace Quillomb::Ad {
class AdBreakScreen;
}

namespace Quillomb::Game {

class HUDController;
class FoodController;
class Player;

class GameState : public Engine::Behaviour {
  public:
    /// The current hub; set when a hub is created and not cleared when it is destroyed (test it:
    /// a destroyed hub reads as nullptr).
    static GameState* instance() { return instance_.get(); }

    Engine::Ref<HUDController> hud;
    Engine::Ref<Skills::SkillController> skillController;
    Engine::Ref<FoodController> foodController;
    Engine::Ref<Data::Levels::QuestController> questController;
    Engine::Ref<Player> player;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger1;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger2;
    Engine::Ref<Engine::AnimalAttackTrigger> playerAttackTrigger3;
    Engine::Ref<Ad::AdBreakScreen> adBreak;

    Engine::Event<> Win;
    Engine::Event<> Dead;
    Engine::Event<> Lose;
    Engine::Event<> WinMenuClosed;
    Engine::Event<> FamilyMade;
    /// The points of one report, after the multiplier.
    Engine::Event<int> ScoresChanged;
    /// The new running score.
    Engine::Event<int> LevelScoresChanged;
    /// The killed bot's name.
    Engine::Event<const std::string&> BotKill;
    Engine::Event<> CoinPicked;
    /// The collected item's name.
    Engine::Event<const std::string&> ItemCollected;
    Engine::Event<> PointReached;

    float scoresMultilplier = 1.0f;
    bool whenTimeIsUpWin = false;
    std::int32_t scores = 0;
    Skills::SkillData::CharacterPtr playerSkill;

    std::int32_t Scores() const { return scores; }
    /// Stores the running score and raises LevelScoresChanged with it.
    void SetScores(std::int32_t value);
    /// Raises ScoresChanged with points x multiplier, truncated toward zero. Does not change
    /// the running score.
    void AddScores(int points);
    void AddBotKilled(const std::string& killedBotName) { BotKill.Raise(killedBotName); }
    void GotItem(const std::string& item) { ItemCollected.Raise(item); }
    void GotCoin() { CoinPicked.Raise(); }
    void PlayerReachedPoint() { PointReached.Raise(); }
    void CallWinMenuClosed() { WinMenuClosed.Raise(); }
    void CallFamilyMade() { FamilyMade.Raise(); }
    void LoseQuest() { Lose.Raise(); }
    void CharDied() { Dead.Raise(); }
    void LevelFinished() { Win.Raise(); }

    /// Stores the flag and asks the HUD to count down `time` seconds.
    void StartTimer(float time, bool whenTimeIsUpWin);
    /// Stops the HUD's countdown (an ended quest's): TimeIsUp() will not be called for it.
    void StopTimer();
    /// The HUD's countdown reached zero: Dead unless the flag says win, then Win if it does
    /// (read again after the Dead listeners ran).
    void TimeIsUp();

    /// The player's progression record, looked up on first use and cached.
    Skills::SkillData::CharacterPtr PlayerSkills();
    void AddXpToPlayer(int xp);
    /// Health packs report their amount here.
    void AddHealth(float v);

    /// Shows the ad break and then an interstitial for `placement` ("" for none) when one is
    /// loaded and the placement allows it (always in a development build); the follow-up runs
    /// when the interstitial is done. Otherwise the follow-up runs at once.
    void ShowInterstitialWithCallback(std::function<void()> actionAfterIntersitial,
                                      const std::string& placement);
    static void ShowInterstitialInQuestGUIMenu(std::function<void()> callback);

  protected:
    void Awake() override;

  private:
    static inline Engine::Ref<GameState> instance_;
};

}  // namespace Quillomb::Game
