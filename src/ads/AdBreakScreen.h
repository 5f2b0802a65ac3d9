#pragma once
// The short countdown screen shown before every interstitial: it stops time for 2.7 real
// seconds, then puts the time scale back as it found it and shows the ad.

#include <functional>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Ad {

class AdBreakScreen : public Engine::Behaviour {
  public:
    Engine::Ref<Game::GameTimeController> timeController;  // kept for the scene; unused
    /// The screen's root.
    Engine::Ref<Engine::GameObject> window;
    Engine::Ref<Engine::Text> showAdWarningText;
    Engine::Ref<Engine::Text> countdownText;

    /// Shows the screen and, after the countdown, runs `showAd`.
    void Show(std::function<void()> showAd);

  protected:
    void Start() override;

  private:
    Engine::Routine StartingAd(std::function<void()> showAd);
};

}  // namespace Quillomb::Ad
