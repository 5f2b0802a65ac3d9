/*
 * Init fills the labels and starts a routine that counts the coins label up while the window stays
 * active; only the text changes, no coins are paid here.
 */
#include "play/PrizeWindow.h"

#include <string>

void PrizeWindow::Init(std::int32_t reward, std::int32_t coinsBefore) {
    if (currentCoinsText) currentCoinsText->text = std::to_string(coinsBefore);
    if (rewardCoins) rewardCoins->text = std::to_string(reward);
    if (closeButton) {
        Engine::Ref<PrizeWindow> self(this);
        closeButton->onClick.AddListener([self] {
            if (self) self->world().Destroy(self->gameObject());
        });
    }
    StopRoutine(changingCoinsCr);
    changingCoinsCr = StartRoutine(ChangingCoins(reward, coinsBefore));
}

void PrizeWindow::OnDestroy() {
    StopRoutine(changingCoinsCr);
}

Engine::Routine PrizeWindow::ChangingCoins(std::int32_t reward, std::int32_t coinsBefore) {
    co_await Engine::NextFrame{};
    std::int32_t current = coinsBefore;
    // The bound is inclusive: 3 coins on top of 10 show 10, 11, 12 and 13 with four sounds, and a
    // reward of 0 still takes one step.
    for (std::int32_t i = 0; i <= reward; ++i) {
        if (!gameObject().activeInHierarchy()) co_return;
        if (currentCoinsText) currentCoinsText->text = std::to_string(current);
        ++current;
        if (coinSound) coinSound->Play();
        co_await Engine::NextFrame{};
        co_await Engine::NextFrame{};
    }
}
