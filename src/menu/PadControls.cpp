#include "menu/PadControls.h"

#include <algorithm>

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
    if (!inUse || world().time().timeScale() == 0) return;
    if (Engine::Button* pause = pauseButton.get(); pause && pause->isActiveAndEnabled())
        pause->Click();
}

void PadControls::Update() {
    const bool stopped = world().time().timeScale() == 0;
    world().Service<Engine::UIFocus>().enabled = navigateWhileRunning || stopped;
    Engine::Text* t = notice.get();
    if (!t || !t->gameObject().activeSelf()) return;
    const float age = world().time().unscaledTime() - shownAt_;
    if (age >= kNoticeSeconds + kFadeSeconds) {
        t->gameObject().SetActive(false);
        return;
    }
    t->color.a = std::clamp(1 - (age - kNoticeSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

}  // namespace Quillomb::Menu
