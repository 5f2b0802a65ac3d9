/*
 * Init fills the four labels and starts one routine that runs the coin count to its end before the
 * XP count begins. Both counts only change text and play the sound; nothing is paid here. The
 * running routine is held in changingCoinsAndExpCr, so a second Init or the window's destruction
 * stops it.
 */
#include "play/PrizeWindowWithExp.h"

#include <string>

#include "menu/MenuFitter.h"

void PrizeWindowWithExp::Init(std::int32_t coins, std::int32_t coinsBefore, std::int32_t xp,
                              std::int32_t xpBefore) {
    if (currentCoinsText) currentCoinsText->text = std::to_string(coinsBefore);
    if (rewardCoins) rewardCoins->text = std::to_string(coins);
    if (currentExpText) currentExpText->text = std::to_string(xpBefore);
    if (rewardExp) rewardExp->text = std::to_string(xp);
    if (closeButton) {
        Engine::Ref<PrizeWindowWithExp> self(this);
        closeButton->onClick.AddListener([self] {
            if (self) self->world().Destroy(self->gameObject());
        });
    }
    StopRoutine(changingCoinsAndExpCr);
    changingCoinsAndExpCr = StartRoutine(ChangingCoinsAndExp(coins, coinsBefore, xp, xpBefore));
    const auto& children = transform().children();
    // The empty check must stay ahead of front(), which is undefined without elements.
    if (!Quillomb::Menu::MenuFitter::IsInLandscape(world()) && !children.empty())
        children.front()->SetLocalScale({0.7f, 0.7f, 1});
}

void PrizeWindowWithExp::OnDestroy() {
    StopRoutine(changingCoinsAndExpCr);
}

Engine::Routine PrizeWindowWithExp::ChangingCoinsAndExp(std::int32_t coins,
                                                        std::int32_t coinsBefore, std::int32_t xp,
                                                        std::int32_t xpBefore) {
    co_await Engine::NextFrame{};
    std::int32_t current = coinsBefore;
    for (std::int32_t i = 0; i <= coins; ++i) {
        // Hiding the window during the coin count ends the whole routine, so the XP label stays at
        // xpBefore.
        if (!gameObject().activeInHierarchy()) co_return;
        if (currentCoinsText) currentCoinsText->text = std::to_string(current);
        ++current;
        if (coinSound) coinSound->Play();
        co_await Engine::NextFrame{};
        co_await Engine::NextFrame{};
    }
    std::int32_t currentXp = xpBefore;
    // Inclusive like the coin loop: 2 coins and 1 XP take 3 + 2 steps, ten frames after the first
    // wait.
    for (std::int32_t i = 0; i <= xp; ++i) {
        if (!gameObject().activeInHierarchy()) co_return;
        if (currentExpText) currentExpText->text = std::to_string(currentXp);
        ++currentXp;
        if (coinSound) coinSound->Play();
        co_await Engine::NextFrame{};
        co_await Engine::NextFrame{};
    }
}
