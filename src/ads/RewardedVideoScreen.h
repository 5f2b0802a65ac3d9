#pragma once
// The rewarded video as the player sees it in this build: a full-screen panel over the game
// that counts down the video's seconds, with a close button that ends it early (and forfeits the
// reward). It stops game time while it is shown, whatever a window that opens or closes beneath
// it does to the time scale, and when it goes the game runs or stays paused as its time
// controller says (as it found it when there is none). On its first frame it registers with the
// ad adapter as the place to show videos.

#include <functional>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Ad {

class RewardedVideoScreen : public Engine::Behaviour {
  public:
    /// The screen's root.
    Engine::Ref<Engine::GameObject> window;
    /// Shows the localised "RewardedVideoPlaying" and the whole seconds left.
    Engine::Ref<Engine::Text> countdownText;
    Engine::Ref<Engine::Button> closeButton;

    /// Shows the screen for a video of `seconds` real seconds, drawn over every other child of
    /// its parent (the window is moved to the last place); `onClose` runs when the player
    /// presses the close button. Showing again restarts the countdown.
    void Show(float seconds, std::function<void()> onClose);
    /// Hides the screen and gives the time scale back: paused or running as the game's time
    /// controller is now, or the scale it found without one; nothing when it is not shown.
    void Hide();
    bool IsShown() const { return shown_; }

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    Engine::Routine Countdown(float seconds);
    void CloseClicked();

    std::function<void()> onClose_;
    Engine::RoutineHandle countdown_;
    bool shown_ = false;
    float timeScale_ = 1;
};

}  // namespace Quillomb::Ad
