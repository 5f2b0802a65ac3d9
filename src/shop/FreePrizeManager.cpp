#include "shop/FreePrizeManager.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/storage/Settings.h"
#include "play/GameTime.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SaveData.h"

namespace Quillomb::Menu::FreePrize {

void FreePrizeManager::Start() {
    if (getRewardButton) getRewardButton->onClick.AddListener(this, &FreePrizeManager::ShowPrize);
    if (closePrizeMenuButton)
        closePrizeMenuButton->onClick.AddListener([ref = Engine::Ref<FreePrizeManager>(this)] {
            if (FreePrizeManager* self = ref.get())
                if (self->rewardObject) self->rewardObject->SetActive(false);
        });
    StartRoutine(Timer());
}

void FreePrizeManager::OnDestroy() {
    StopAllRoutines();
}

Engine::WallClock::TimePoint FreePrizeManager::Now() const {
    return world().Service<Engine::WallClock>().Now();
}

Engine::WallClock::TimePoint FreePrizeManager::LastReward() const {
    const auto& settings = world().Service<Engine::Settings>();
    const std::string text = settings.GetString(kSettingKey, kAbsentText);
    const auto now = Now();
    return Engine::WallClock::ParseLocalText(text, now).value_or(now);
}

void FreePrizeManager::SetLastReward(Engine::WallClock::TimePoint value) {
    auto& settings = world().Service<Engine::Settings>();
    settings.SetString(kSettingKey, Engine::WallClock::ToLocalText(value));
    // At once: a prize must not come back by quitting before the settings are written.
    settings.Save();
}

double FreePrizeManager::Elapsed(bool& reset) {
    // The clock is read before the stored time: an unreadable text gives 0 or slightly below.
    const auto now = Now();
    auto& settings = world().Service<Engine::Settings>();
    // A stored text that is no date reads as now; it is replaced by now, or it would read as
    // now for ever and the prize would never come.
    const bool unreadable =
        settings.HasKey(kSettingKey) &&
        !Engine::WallClock::ParseLocalText(settings.GetString(kSettingKey), now);
    const double elapsed = std::chrono::duration<double>(now - LastReward()).count();
    reset = elapsed < 0 || unreadable;
    if (!reset) return elapsed;
    SetLastReward(now);
    return 0;
}

void FreePrizeManager::SetGUI(float part, const std::string& textTime) {
    for (Engine::Image* image : {imageBackground.get(), freePrizeIcon.get()})
        if (image) image->SetFillAmount(part);
    if (timeRewardText) timeRewardText->text = textTime;
}

bool FreePrizeManager::Refresh() {
    bool reset = false;
    double elapsed = Elapsed(reset);
    if (!reset) {
        elapsed = std::min(elapsed, static_cast<double>(REWARD_TIME_SECONDS));
        const auto left = static_cast<int>(REWARD_TIME_SECONDS - elapsed);
        SetGUI(static_cast<float>(elapsed / REWARD_TIME_SECONDS),
               left > 0 ? Game::GameTime(static_cast<float>(left)).ToString() : std::string());
    }
    const bool ready = elapsed >= REWARD_TIME_SECONDS;
    if (getRewardButton) getRewardButton->interactable = ready;
    return ready;
}

Engine::Routine FreePrizeManager::Timer() {
    for (;;) {
        Refresh();
        co_await Engine::WaitForSeconds{1.0f};
    }
}

void FreePrizeManager::ShowPrize() {
    // The button's state is a second old at most; the clock may have changed since.
    bool reset = false;
    if (Elapsed(reset) < REWARD_TIME_SECONDS) {
        Refresh();
        return;
    }
    if (rewardObject) rewardObject->SetActive(true);
    SetLastReward(Now());
    lastPrize_ = maxPrize > minPrize ? world().random().Range(minPrize, maxPrize) : minPrize;
    const Data::GameData* hub = Data::GameData::Instance();
    if (hub && hub->moneyData) hub->moneyData->SetMoney(hub->moneyData->Money() + lastPrize_);
    if (prizeText) prizeText->text = std::to_string(lastPrize_);
    if (hub && hub->saveData) hub->saveData->Save();
    Refresh();
}

}  // namespace Quillomb::Menu::FreePrize
