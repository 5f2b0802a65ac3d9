/*
 * Ties the gamepad to a screen: pad events show a notice and may press pause, while the frame
 * update decides whether the UI focus is enabled and fades the notice. Bringing the focus onto the
 * HUD borrows Jump's pad buttons, and each way out of that state has to return them through
 * SetOnHud.
 */
#include "menu/PadControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/ui/UIFocus.h"

namespace Quillomb::Menu {

void PadControls::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    auto& input = world().Service<Engine::Input>();
    connected_ = input.PadConnected.Add([this] { Show("PadConnected"); });
    disconnected_ = input.PadDisconnected.Add([this](bool inUse) { Lost(inUse); });
    if (Engine::Text* t = notice.get()) t->gameObject().SetActive(false);
}

void PadControls::OnDisable() {
    // Done first, so that Jump has its buttons back even when there is no subscription to remove.
    SetOnHud(false);
    if (!subscribed_) return;
    subscribed_ = false;
    auto& input = world().Service<Engine::Input>();
    input.PadConnected.Remove(connected_);
    input.PadDisconnected.Remove(disconnected_);
}

void PadControls::Show(const char* key) {
    Engine::Text* t = notice.get();
    if (!t) return;
    t->text = world().Service<Engine::TextService>().Get(key);
    t->color.a = 1;
    t->gameObject().SetActive(true);
    shownAt_ = world().time().unscaledTime();
}

void PadControls::Lost(bool inUse) {
    Show("PadDisconnected");
    // With the time scale at 0 play is already stopped, so only the notice is shown.
    if (!inUse || world().time().timeScale() == 0) return;
    if (Engine::Button* pause = pauseButton.get(); pause && pause->isActiveAndEnabled())
        pause->Click();
}

void PadControls::SetOnHud(bool on) {
    // Needed for more than speed: a second call with true would save the emptied list over Jump's
    // real buttons.
    if (on == onHud_) return;
    onHud_ = on;
    auto& input = world().Service<Engine::Input>();
    if (on) {
        jumpPads_ = input.PadButtonsOf("Jump");
        input.SetPadButtons("Jump", {});
    } else {
        input.SetPadButtons("Jump", jumpPads_);
    }
}

void PadControls::Update() {
    const bool stopped = world().time().timeScale() == 0;
    auto& input = world().Service<Engine::Input>();
    if (!navigateWhileRunning) {
        using Engine::PadButton;
        if (stopped) {
            wasStopped_ = true;
        } else {
            const bool dpad = input.GetPadButtonDown(PadButton::DpadUp) ||
                              input.GetPadButtonDown(PadButton::DpadDown) ||
                              input.GetPadButtonDown(PadButton::DpadLeft) ||
                              input.GetPadButtonDown(PadButton::DpadRight);
            // The stick must pass half its travel, so slight drift does not take the focus away.
            const bool playing = std::abs(input.GetPadAxis(Engine::PadAxis::LeftX)) > 0.5f ||
                                 std::abs(input.GetPadAxis(Engine::PadAxis::LeftY)) > 0.5f ||
                                 input.GetPadButtonDown(PadButton::X) ||
                                 input.GetPadButtonDown(PadButton::RightTrigger);
            // Taking away comes before bringing, so a d-pad press wins when both happen in the
            // same frame, even the first one after a stop.
            if (wasStopped_ || playing) SetOnHud(false);
            if (dpad) SetOnHud(true);
            wasStopped_ = false;
        }
    }
    world().Service<Engine::UIFocus>().enabled = navigateWhileRunning || stopped || onHud_;
    Engine::Text* t = notice.get();
    if (!t || !t->gameObject().activeSelf()) return;
    // Unscaled time lets the notice run out while the game is paused.
    const float age = world().time().unscaledTime() - shownAt_;
    if (age >= kNoticeSeconds + kFadeSeconds) {
        t->gameObject().SetActive(false);
        return;
    }
    // At age 3.25 the alpha is 0.75; before 3 seconds the formula exceeds 1 and is clamped.
    t->color.a = std::clamp(1 - (age - kNoticeSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

}  // namespace Quillomb::Menu
