#pragma once
// The gamepad's part in a scene's screens:
//  - the UI focus (UIFocus) moves and presses while a window stands over stopped play (time
//    scale 0), and always on a screen without play (`navigateWhileRunning`, the menu);
//  - a pad connected or disconnected shows a notice for a few real seconds ("PadConnected",
//    "PadDisconnected"); the pad in use going away while the game runs presses `pauseButton`.
// B and Start go through the back key (BackKey).

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu {

class PadControls : public Engine::Behaviour {
  public:
    /// Real seconds a notice is shown, and then fades.
    static constexpr float kNoticeSeconds = 3, kFadeSeconds = 1;

    /// Pressed when the pad in use goes away during play; may be empty.
    Engine::Ref<Engine::Button> pauseButton;
    /// The notice's label.
    Engine::Ref<Engine::Text> notice;
    bool navigateWhileRunning = false;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Show(const char* key);
    void Lost(bool inUse);

    Engine::EventToken connected_{}, disconnected_{};
    bool subscribed_ = false;
    float shownAt_ = -1000;
};

}  // namespace Quillomb::Menu
