#pragma once
// The quest-finished window: on a won quest it pauses the play (unless the level-up window
// already did), pays the quest's coins with the economy bonus and its XP, counts the completion,
// saves, plays the star animation and offers the reward once more for a rewarded video. Its
// resume button closes it behind an interstitial and ends the quest.

#include <array>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Data::Levels {
class Level;
class QuestController;
}  // namespace Quillomb::Data::Levels

namespace Quillomb::Game {

class GameTimeController;

class GameStateFinish : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::GameObject> winMenu;
    /// Only tested for being shown.
    Engine::Ref<Engine::GameObject> levelUpMenu;
    Engine::Ref<GameTimeController> time;
    Engine::Ref<Engine::Text> moneyText;
    Engine::Ref<Engine::Text> xpText;
    Engine::Ref<Engine::Button> resumeButton;
    /// Pays the reward again after a rewarded video; hidden once used.
    Engine::Ref<Engine::Button> doubleRewardButton;
    Engine::Ref<Engine::RectTransform> resumeButtonRectTr;
    std::array<Engine::Ref<Engine::Image>, 3> stars;

    /// A quest was won: see the header comment. `currentQuest` must outlive the window.
    void Win(Data::Levels::QuestController& questController, Data::Levels::Level& currentQuest);
    /// Pays the last win's coins and XP a second time (the double-reward button's action).
    void Reward();
    /// Resumes the play unless the level-up window is shown, hides the window, ends the quest
    /// and raises the hub's WinMenuClosed.
    void OnClickResumeButton();

    std::int32_t CurrentReward() const { return currentReward; }
    std::int32_t CurrentXpReward() const { return currentXpReward; }
    /// Coins `reward` pays at economy upgrade level `economyLevel`: reward + floor(level x
    /// reward x 0.05), the product in whole numbers, the share in single precision.
    static std::int32_t EconomyReward(std::int32_t reward, std::int32_t economyLevel);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool LevelUpShown() const;
    void ShowDoubleReward();
    void OnRewardedVideo();
    void Unsubscribe();

    Engine::Ref<Data::Levels::QuestController> questController;
    std::int32_t currentReward = 0;
    std::int32_t currentXpReward = 0;
    Menu::Upgrades::UpgradeData::UpgradeInfo* upgradEconomy = nullptr;
    // The video's reward arrives through the ad network's event, once per offer.
    Engine::Ref<Engine::Component> rewardNetwork_;
    bool rewardPending_ = false;
};

}  // namespace Quillomb::Game
