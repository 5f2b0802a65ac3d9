#pragma once
// The bonus offer of the play screen: from time to time a button slides in that offers two
// minutes of invincibility or of endless energy for a rewarded video. The bonus, once granted,
// runs 120 seconds of game time with its countdown shown on the HUD. The offer runs only while
// this component's object is shown; it hides itself on its first frame and registers with the ad
// controller, which shows it again after a frame, and after each reward timeout.

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Game {
class Player;
}

namespace Quillomb::Ad {

class StatRewardController : public Engine::Behaviour {
  public:
    static constexpr int SECONDS_REWARD_SUGGESTION_ON_SCREEN_WAITS = 20;
    static constexpr int SECONDS_BONUS = 120;
    static constexpr float START_BUTTON_POSITION = -150;
    static constexpr float END_BUTTON_POSITION = 120;
    static constexpr float TIME_TO_MOVE_BUTTON = 1.15f;

    Engine::Ref<Game::Player> player;
    Engine::Ref<Engine::Button> rewardInvincibility;
    Engine::Ref<Engine::Button> rewardInfiniteEnergy;
    Engine::Ref<Engine::GameObject> timerInvincibility;
    Engine::Ref<Engine::GameObject> timerInfiniteEnergy;
    Engine::Ref<Engine::Text> timerInvincibilityText;
    Engine::Ref<Engine::Text> timerInfiniteEnergyText;
    /// Real seconds before each offer.
    int secondsBeforeRewardSuggestion = 180;

    void MakeInvincible();
    void MakeEnergetic();
    void StartedAdHealth();
    void FailRewardHealthNoArgs();
    void GiveRewardHealth();
    void StartedAdEnergy();
    void FailRewardEnergyNoArgs();
    void GiveRewardEnergy();
    /// The button turns unclickable and slides out to START_BUTTON_POSITION.
    static void MoveButtonBack(Engine::Button& bonusToShow);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Routine SuggestPlayerBonus();
    Engine::Routine CountDownHealth();
    Engine::Routine CountDownEnergy();
    Engine::Routine CountDown(bool invincibility);
    bool TimerShown() const;
    void Back(const Engine::Ref<Engine::Button>& button);

    bool started_ = false;
};

}  // namespace Quillomb::Ad
