/*
 * Keeps the overlay in step with the game through events rather than polling: OnEnable and Start
 * add the Refresh methods to the money, player, XP and language events, and each Refresh reads the
 * current values again and writes them to the widgets. Unsubscribe is the counterpart and works
 * from records of what was subscribed. Widgets are optional, and a missing one is skipped. The
 * flashes and the low-energy warning are tween sequences, while the countdown is a coroutine.
 */
#include "hud/HUDController.h"

#include <string>

#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "play/GameState.h"
#include "play/GameTime.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"

namespace Quillomb::Game {

namespace {
const Engine::Color kFlashGreen(0, 1, 0, 1);
constexpr float kFlashSeconds = 0.3f;
constexpr float kWarningSeconds = 0.3f;
constexpr float kWarningScale = 1.1f;
}  // namespace

// Fills the widgets without waiting for a first event. The coin and food counters flash on this
// first fill too, and a player who already has no health is reported dead here.
void HUDController::Start() {
    RefreshCoins();
    RefreshFood();
    RefreshHealth();
    if (levelTimerText) levelTimerText->gameObject().SetActive(false);
    if (auto skill = PlayerSkill()) {
        xpSubscribed_ = skill;
        skill->XpChanged.Add(this, &HUDController::RefreshXp);
    }
    RefreshXp();
}

void HUDController::OnEnable() {
    auto* data = Data::GameData::Instance();
    if (data && data->moneyData) {
        money_ = data->moneyData;
        money_->MoneyChanged.Add(this, &HUDController::RefreshCoins);
        money_->FoodChanged.Add(this, &HUDController::RefreshFood);
    }
    if (Player* p = player.get()) {
        subscribedPlayer_ = p;
        p->HealthChanged.Add(this, &HUDController::RefreshHealth);
        p->EnergyChanged.Add(this, &HUDController::RefreshEnergy);
    }
    // The level label ("Level 3") follows a language change.
    languageToken_ =
        world().Service<Engine::TextService>().LanguageChanged.Add([this] { RefreshXp(); });
    languageSubscribed_ = true;
}

void HUDController::OnDisable() {
    Unsubscribe();
    StopAllRoutines();
}

void HUDController::OnDestroy() {
    Unsubscribe();
}

// Runs on disable and again on destroy, so each block tests its record and clears it; the second
// call then finds nothing to remove. The language handler is a lambda, which cannot be matched by
// object and method as the others are, hence the token.
void HUDController::Unsubscribe() {
    if (languageSubscribed_)
        world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    languageSubscribed_ = false;
    if (money_) {
        money_->MoneyChanged.Remove(this, &HUDController::RefreshCoins);
        money_->FoodChanged.Remove(this, &HUDController::RefreshFood);
        money_.reset();
    }
    if (Player* p = subscribedPlayer_.get()) {
        p->HealthChanged.Remove(this, &HUDController::RefreshHealth);
        p->EnergyChanged.Remove(this, &HUDController::RefreshEnergy);
    }
    subscribedPlayer_ = nullptr;
    if (xpSubscribed_) {
        xpSubscribed_->XpChanged.Remove(this, &HUDController::RefreshXp);
        xpSubscribed_.reset();
    }
}

// Looks the skill up on first use and keeps it. A null result does not count as found, so a call
// made before the game data exists leaves the next call to try again.
Skills::SkillData::CharacterPtr HUDController::PlayerSkill() {
    if (!playerSkill) {
        auto* data = Data::GameData::Instance();
        if (data && data->skillData) playerSkill = data->skillData->GetPlayerStats();
    }
    return playerSkill;
}

void HUDController::RefreshHealth() {
    Player* p = player.get();
    if (!p) return;
    const float health = p->Health();
    // The death check stands before the widget checks, so it also works without a health bar or
    // icon.
    if (health <= 0) {
        if (auto* hub = GameState::instance()) hub->CharDied();
    }
    // A zero maximum reads as an empty bar (the fill amount turns NaN into 0).
    if (healthImage) healthImage->SetFillAmount(health / p->MaxHealth());
    if (healthIconImage)
        healthIconImage->sprite = p->Invincible() ? healthInvincibleSprite : healthNormalSprite;
}

void HUDController::RefreshEnergy() {
    Player* p = player.get();
    if (!p) return;
    const float energy = p->Energy();
    if (energyImage) energyImage->SetFillAmount(energy / p->MaxEnergy());
    if (energyIconImage)
        energyIconImage->sprite = p->InfiniteEnergy() ? energyInfiniteSprite : energyNormalSprite;
    // Energy may change many times during one warning; the IsActive() test lets the running one
    // finish instead of restarting it on each change. At exactly 3 no warning starts.
    if (energy >= kLowEnergy || warningEnergyTween_.IsActive()) return;
    warningEnergyTween_.Kill();
    auto& tweens = world().Service<Engine::Tweens>();
    Engine::Sequence warning = tweens.CreateSequence();
    Engine::Image* icon = energyIconImage.get();
    Engine::Transform* parent =
        energyParentRectTransform ? &energyParentRectTransform->transform() : nullptr;
    if (icon) warning.Append(tweens.ColorTo(*icon, energyIconImageWarningColor, kWarningSeconds));
    if (parent) {
        // Join plays the scaling alongside the colour change just appended. Without an icon there
        // is nothing to join, so the scaling becomes a step of its own. Either way a pass takes
        // 0.3 seconds out and 0.3 back, and two passes make 1.2 seconds.
        auto grow = tweens.ScaleTo(*parent, kWarningScale, kWarningSeconds);
        if (icon)
            warning.Join(grow);
        else
            warning.Append(grow);
    }
    if (icon) warning.Append(tweens.ColorTo(*icon, Engine::Color::white(), kWarningSeconds));
    if (parent) {
        auto shrink = tweens.ScaleTo(*parent, 1.0f, kWarningSeconds);
        if (icon)
            warning.Join(shrink);
        else
            warning.Append(shrink);
    }
    if (!icon && !parent) return;
    warning.SetLoops(2);
    warningEnergyTween_ = warning;
}

void HUDController::RefreshXp() {
    auto skill = PlayerSkill();
    if (skill && levelText)
        levelText->text = world().Service<Engine::TextService>().Get("Level") + " " +
                          std::to_string(skill->Level());
    if (!skill || !xpBottomImageRectTransform) return;
    const std::int32_t need = skill->NeedXpForLevelUp();
    // 30 XP of a needed 120 puts the right anchor at 0.25. A need of zero or less gives an empty
    // bar instead of a division by zero.
    const float fraction =
        need > 0 ? static_cast<float>(skill->CurrentXp()) / static_cast<float>(need) : 0.0f;
    xpBottomImageRectTransform->anchorMax = {fraction, 1};
}

void HUDController::RefreshCoins() {
    auto* data = Data::GameData::Instance();
    if (!data || !data->moneyData || !coinsText) return;
    coinsText->text = std::to_string(data->moneyData->Money());
    FlashLabel(*coinsText, coinsFlash_);
}

void HUDController::RefreshFood() {
    auto* data = Data::GameData::Instance();
    if (!data || !data->moneyData || !foodText) return;
    foodText->text = std::to_string(data->moneyData->Food());
    FlashLabel(*foodText, foodFlash_);
}

// A change during a running flash restarts it and keeps the colour from before the first one,
// so that quick changes cannot leave the label tinted.
void HUDController::FlashLabel(Engine::Text& label, Flash& flash) {
    if (flash.tween.IsActive())
        flash.tween.Kill();
    else
        flash.rest = label.color;
    auto& tweens = world().Service<Engine::Tweens>();
    flash.tween = tweens.CreateSequence();
    flash.tween.Append(tweens.ColorTo(label, kFlashGreen, kFlashSeconds))
        .Append(tweens.ColorTo(label, flash.rest, kFlashSeconds));
}

// Without the stop, two coroutines would write to the same label and each would call TimeIsUp().
void HUDController::StartTimer(float time) {
    // One countdown at a time: a new one replaces the running one.
    StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown(time));
}

void HUDController::StopTimer() {
    StopRoutine(countdown_);
    countdown_ = {};
    if (levelTimerText) levelTimerText->gameObject().SetActive(false);
}

// The end test follows the label update, so a start value of 3 shows 3, 2, 1 and 0, and the hub is
// told in the same step as the 0. A start value of zero or less is reported on the first pass, one
// frame after the start.
Engine::Routine HUDController::Countdown(float time) {
    co_await Engine::NextFrame{};
    if (levelTimerText) levelTimerText->gameObject().SetActive(true);
    for (;;) {
        if (levelTimerText) levelTimerText->text = GameTime(time).ToString();
        if (time <= 0) {
            // The label stays visible with the final time.
            if (auto* hub = GameState::instance()) hub->TimeIsUp();
            co_return;
        }
        co_await Engine::WaitForSeconds{1.0f};
        time -= 1;
    }
}

}  // namespace Quillomb::Game
