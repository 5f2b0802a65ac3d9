#pragma once
// The hourly free prize: a button on the play screen fills up as an hour of wall-clock time
// passes since the last prize and shows the time left; once the hour is over it is clickable and
// a click opens the prize window with a random number of coins, which are added and saved. The
// time of the last prize is the stored setting "freePrize", so the hour runs across restarts.
//
// Clock changes: a stored time in the future (the clock was set back) is reset to now, which
// starts a full hour: a clock set back neither gives a prize nor locks it out for longer than an
// hour. The wall clock is the World's WallClock service, which tests set.

#include <cstdint>

#include "engine/app/WallClock.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu::FreePrize {

class FreePrizeManager : public Engine::Behaviour {
  public:
    /// Seconds between prizes.
    static constexpr int REWARD_TIME_SECONDS = 3600;
    /// The stored setting: local date and time of the last prize.
    static constexpr const char* kSettingKey = "freePrize";
    /// What LastReward reads when the setting is absent: 01:00 of the current day.
    static constexpr const char* kAbsentText = "01:00:00";

    // Scene values.
    /// Whole coins from minPrize (included) to maxPrize (excluded).
    int minPrize = 0;
    int maxPrize = 1;
    Engine::Ref<Engine::Image> imageBackground;
    Engine::Ref<Engine::Image> freePrizeIcon;
    Engine::Ref<Engine::Text> timeRewardText;
    Engine::Ref<Engine::GameObject> rewardObject;
    Engine::Ref<Engine::Button> getRewardButton;
    Engine::Ref<Engine::Text> prizeText;
    Engine::Ref<Engine::Button> closePrizeMenuButton;

    /// The stored time of the last prize: 01:00 of the current day when absent, now when the
    /// text does not read as a date and time.
    Engine::WallClock::TimePoint LastReward() const;
    /// Stores `value` (local date and time text, whole seconds) and writes the settings file.
    void SetLastReward(Engine::WallClock::TimePoint value);

    /// Both images' fill amount (0..1) and the time-left text.
    void SetGUI(float part, const std::string& textTime);
    /// One tick of the timer: progress, time left and the button's state. True when ready.
    bool Refresh();
    /// The prize: opens the window, stores now as the time of the last prize, adds the coins
    /// and saves. Nothing unless the hour is over.
    void ShowPrize();
    /// The coins of the last prize (0 before one).
    std::int32_t lastPrize() const { return lastPrize_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine Timer();
    // Seconds since the last prize; a stored time in the future is reset to now (and reads 0).
    double Elapsed(bool& reset);
    Engine::WallClock::TimePoint Now() const;

    std::int32_t lastPrize_ = 0;
};

}  // namespace Quillomb::Menu::FreePrize
