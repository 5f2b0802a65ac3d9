#pragma once
// The gamepad's part in a scene's screens:
//  - the UI focus (UIFocus) moves and presses while a window stands over stopped play (time
//    scale 0), and always on a screen without play (`navigateWhileRunning`, the menu);
//  - during play the d-pad brings the focus onto the HUD's buttons (the shop, the family, the
//    map, ...): while it is there A presses the focused button instead of jumping; the left
//    stick, X or the right trigger (playing on) takes it away again, and so does play resuming
//    after a window;
//  - a pad connected or disconnected shows a notice for a few real seconds ("PadConnected",
//    "PadDisconnected"); the pad in use going away while the game runs presses `pauseButton`.
// B and Start go through the back key (BackKey).

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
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

    /// True while the d-pad has brought the focus onto the HUD during play.
    bool onHud() const { return onHud_; }

  private:
    void Show(const char* key);
    void Lost(bool inUse);
    void SetOnHud(bool on);

    Engine::EventToken connected_{}, disconnected_{};
    bool subscribed_ = false;
    float shownAt_ = -1000;
    bool onHud_ = false, wasStopped_ = false;
    // Jump's pad buttons, taken away while A presses the HUD's buttons.
    std::vector<Engine::PadButton> jumpPads_;
};

}  // namespace Quillomb::Menu
