/*
 * Runs a loop that offers one of two bonuses, invincibility or infinite energy, as a button that
 * slides in, waits and slides out. A click asks the ad controller for the reward and passes three
 * callbacks: start and failure send the button back, success starts a countdown that holds the
 * bonus on. The active state of the timer objects records a running bonus: the loop waits on it,
 * and OnDisable uses it to undo the bonus.
 */
#include "ads/StatRewardController.h"

#include "ads/AdController.h"
#include "engine/tween/Tweens.h"
#include "play/GameTime.h"
#include "player/Player.h"

namespace Quillomb::Ad {

namespace {

Engine::RectTransform* RectOf(Engine::Button* button) {
    return button ? button->GetComponent<Engine::RectTransform>() : nullptr;
}

}  // namespace

void StatRewardController::Start() {
    if (rewardInvincibility)
        rewardInvincibility->onClick.AddListener(this, &StatRewardController::MakeInvincible);
    if (rewardInfiniteEnergy)
        rewardInfiniteEnergy->onClick.AddListener(this, &StatRewardController::MakeEnergetic);
    // Set before the object is handed to the ad controller, since an enabling that found it false
    // would start no offer loop.
    started_ = true;
    gameObject().SetActive(false);
    // The ad controller shows the offer again once no reward timeout runs.
    if (AdController* controller = AdController::Instance())
        controller->SetRewardOffer(gameObject());
}

void StatRewardController::OnEnable() {
    // The first enabling comes before the first frame, which hides the object again.
    if (started_) StartRoutine(SuggestPlayerBonus());
}

void StatRewardController::OnDisable() {
    StopAllRoutines();
    // A bonus whose countdown was stopped must not stay on for good.
    Game::Player* p = player.get();
    // StopAllRoutines ended CountDown before its own clean-up; an active timer tells which bonus
    // was still on.
    if (timerInvincibility && timerInvincibility->activeSelf()) {
        if (p) p->SetInvincible(false);
        timerInvincibility->SetActive(false);
    }
    if (timerInfiniteEnergy && timerInfiniteEnergy->activeSelf()) {
        if (p) p->SetInfiniteEnergy(false);
        timerInfiniteEnergy->SetActive(false);
    }
}

bool StatRewardController::TimerShown() const {
    return (timerInvincibility && timerInvincibility->activeSelf()) ||
           (timerInfiniteEnergy && timerInfiniteEnergy->activeSelf());
}

Engine::Routine StatRewardController::SuggestPlayerBonus() {
    auto& tweens = world().Service<Engine::Tweens>();
    for (;;) {
        co_await Engine::WaitForSecondsRealtime{static_cast<float>(secondsBeforeRewardSuggestion)};
        // Holds the offer back while the game is paused or its time is scaled, and while a bonus
        // runs.
        co_await Engine::WaitUntil{
            [this] { return world().time().timeScale() == 1.0f && !TimerShown(); }};
        // Both buttons are hidden first, so the previous offer cannot stay beside the new one.
        for (Engine::Button* b : {rewardInvincibility.get(), rewardInfiniteEnergy.get()})
            if (b) {
                b->interactable = false;
                b->gameObject().SetActive(false);
            }
        const bool energy = world().random().value() > 0.5f;
        const Engine::Ref<Engine::Button> offer =
            energy ? rewardInfiniteEnergy : rewardInvincibility;
        if (Engine::Button* b = offer.get()) {
            b->gameObject().SetActive(true);
            if (Engine::RectTransform* rect = RectOf(b)) {
                rect->anchoredPosition.x = START_BUTTON_POSITION;
                // The button becomes clickable only when the slide ends; the Ref covers its
                // destruction in the meantime.
                tweens.AnchorPosXTo(*rect, END_BUTTON_POSITION, TIME_TO_MOVE_BUTTON)
                    .OnComplete([offer] {
                        if (Engine::Button* shown = offer.get()) shown->interactable = true;
                    });
            }
        }
        co_await Engine::WaitForSecondsRealtime{
            static_cast<float>(SECONDS_REWARD_SUGGESTION_ON_SCREEN_WAITS)};
        // Still interactable means that no ad has sent the button back, so the unused offer is
        // withdrawn. Otherwise a visible timer means a bonus is running, and the loop waits
        // SECONDS_BONUS of game time before the next round.
        if (Engine::Button* b = offer.get(); b && b->interactable) {
            MoveButtonBack(*b);
        } else if (TimerShown()) {
            co_await Engine::WaitForSeconds{static_cast<float>(SECONDS_BONUS)};
        }
        // An inactive object needs no loop; OnEnable starts a new one.
        if (!gameObject().activeInHierarchy()) co_return;
    }
}

void StatRewardController::MoveButtonBack(Engine::Button& bonusToShow) {
    // Turned off before the slide, so the leaving button takes no click and the loop sees the
    // offer as closed.
    bonusToShow.interactable = false;
    if (Engine::RectTransform* rect = RectOf(&bonusToShow))
        bonusToShow.world().Service<Engine::Tweens>().AnchorPosXTo(*rect, START_BUTTON_POSITION,
                                                                   TIME_TO_MOVE_BUTTON);
}

void StatRewardController::Back(const Engine::Ref<Engine::Button>& button) {
    if (Engine::Button* b = button.get()) MoveButtonBack(*b);
}

void StatRewardController::MakeInvincible() {
    AdController* controller = AdController::Instance();
    if (!controller) return;
    // The callbacks may come long after the click, so they hold a Ref and do nothing once this
    // component is destroyed.
    const Engine::Ref<StatRewardController> self(this);
    controller->RequestInvincibilityReward(
        [self] {
            if (auto* s = self.get()) s->StartedAdHealth();
        },
        [self] {
            if (auto* s = self.get()) s->FailRewardHealthNoArgs();
        },
        [self] {
            if (auto* s = self.get()) s->GiveRewardHealth();
        });
}

void StatRewardController::MakeEnergetic() {
    AdController* controller = AdController::Instance();
    if (!controller) return;
    // Guards the callbacks by a Ref, as in MakeInvincible.
    const Engine::Ref<StatRewardController> self(this);
    controller->RequestEnergyReward(
        [self] {
            if (auto* s = self.get()) s->StartedAdEnergy();
        },
        [self] {
            if (auto* s = self.get()) s->FailRewardEnergyNoArgs();
        },
        [self] {
            if (auto* s = self.get()) s->GiveRewardEnergy();
        });
}

void StatRewardController::StartedAdHealth() {
    Back(rewardInvincibility);
}
void StatRewardController::FailRewardHealthNoArgs() {
    Back(rewardInvincibility);
}
void StatRewardController::StartedAdEnergy() {
    Back(rewardInfiniteEnergy);
}
void StatRewardController::FailRewardEnergyNoArgs() {
    Back(rewardInfiniteEnergy);
}

void StatRewardController::GiveRewardHealth() {
    StartRoutine(CountDownHealth());
}
void StatRewardController::GiveRewardEnergy() {
    StartRoutine(CountDownEnergy());
}

Engine::Routine StatRewardController::CountDownHealth() {
    return CountDown(true);
}
Engine::Routine StatRewardController::CountDownEnergy() {
    return CountDown(false);
}

Engine::Routine StatRewardController::CountDown(bool invincibility) {
    const Engine::Ref<Engine::GameObject> timer =
        invincibility ? timerInvincibility : timerInfiniteEnergy;
    const Engine::Ref<Engine::Text> label =
        invincibility ? timerInvincibilityText : timerInfiniteEnergyText;
    const Engine::Ref<Engine::Button> button =
        invincibility ? rewardInvincibility : rewardInfiniteEnergy;
    // Looks the player up on each call, as the Ref may become null during the countdown. Health or
    // energy is filled to its maximum both when the bonus starts and when it ends.
    auto apply = [this, invincibility](bool on) {
        Game::Player* p = player.get();
        if (!p) return;
        if (invincibility) {
            p->SetInvincible(on);
            p->SetHealth(p->MaxHealth());
        } else {
            p->SetInfiniteEnergy(on);
            p->SetEnergy(p->MaxEnergy());
        }
    };
    // Activated before the first wait, so that from here on TimerShown blocks new offers and
    // OnDisable can undo the bonus.
    if (timer) timer->SetActive(true);
    if (button) button->gameObject().SetActive(false);
    apply(true);
    for (int left = SECONDS_BONUS; left > 0; --left) {
        if (label) label->text = Game::GameTime(static_cast<float>(left)).ToString();
        // Waits in game time, unlike the offer's waits, so pausing the game does not use up the
        // bonus. A bonus of 3 seconds would show 3, 2, 1 and end without showing 0.
        co_await Engine::WaitForSeconds{1.0f};
    }
    apply(false);
    if (timer) timer->SetActive(false);
}

}  // namespace Quillomb::Ad
