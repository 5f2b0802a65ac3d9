#pragma once
// The always-visible overlay of the play scene: the player's health and energy bars with their
// state icons, the XP bar, the coin and food counters, and the quest countdown. It also decides
// the player's death: a health refresh that finds no health left reports it to the hub.

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "progression/SkillData.h"

namespace Quillomb::Data {
class MoneyData;
}

namespace Quillomb::Game {

class Player;

class HUDController : public Engine::Behaviour {
  public:
    /// Energy below this starts the low-energy warning.
    static constexpr float kLowEnergy = 3.0f;

    Engine::Ref<Engine::Image> healthIconImage;
    std::string healthNormalSprite;
    std::string healthInvincibleSprite;
    Engine::Ref<Engine::Image> energyIconImage;
    /// Grows and shrinks with the low-energy warning.
    Engine::Ref<Engine::RectTransform> energyParentRectTransform;
    Engine::Color energyIconImageWarningColor = Engine::Color(1, 0, 0, 1);
    std::string energyNormalSprite;
    std::string energyInfiniteSprite;
    /// The XP bar's fill rectangle: its anchor box's right edge follows the XP.
    Engine::Ref<Engine::RectTransform> xpBottomImageRectTransform;
    /// The countdown label; hidden until a countdown starts.
    Engine::Ref<Engine::Text> levelTimerText;
    Engine::Ref<Engine::Text> foodText;
    Engine::Ref<Engine::Text> coinsText;
    /// The player's level beside the XP bar ("Level" in the current language and the number).
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<Engine::Image> healthImage;
    Engine::Ref<Engine::Image> energyImage;
    Engine::Ref<Player> player;

    /// Counts `time` seconds down in game seconds, one label update per second, and calls the
    /// hub's TimeIsUp() when nothing is left.
    void StartTimer(float time);
    /// Ends the running countdown, if any, and hides its label; TimeIsUp() is not called.
    void StopTimer();

    /// Health bar and icon from the player; reports the death to the hub while health is 0 or
    /// less (on every refresh).
    void RefreshHealth();
    /// Energy bar and icon; starts the low-energy warning (game time) when energy drops below
    /// kLowEnergy and none is running.
    void RefreshEnergy();
    /// XP bar: anchor maximum = (current XP / XP needed for the next level, 1).
    void RefreshXp();
    /// The counters show the current coins / food and flash green for 0.3 + 0.3 game seconds.
    void RefreshCoins();
    void RefreshFood();

    /// The running low-energy warning (inactive when none runs).
    const Engine::Tween& warningEnergyTween() const { return warningEnergyTween_; }

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // A counter's colour flash; `rest` is the colour the label returns to.
    struct Flash {
        Engine::Sequence tween;
        Engine::Color rest;
    };

    Engine::Routine Countdown(float time);
    Skills::SkillData::CharacterPtr PlayerSkill();
    void FlashLabel(Engine::Text& label, Flash& flash);
    void Unsubscribe();

    Engine::Tween warningEnergyTween_;
    Engine::RoutineHandle countdown_;
    Skills::SkillData::CharacterPtr playerSkill;
    // What the handlers were added to, so that removing reaches the same objects.
    std::shared_ptr<Data::MoneyData> money_;
    Engine::Ref<Player> subscribedPlayer_;
    Skills::SkillData::CharacterPtr xpSubscribed_;
    Flash coinsFlash_;
    Flash foodFlash_;
    Engine::EventToken languageToken_{};
    bool languageSubscribed_ = false;
};

}  // namespace Quillomb::Game
