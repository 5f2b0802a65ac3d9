#include "menu/BackKey.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Menu {

namespace {

bool IsBackButton(const Engine::GameObject& go) {
    return std::find(BackKey::kBackButtonNames.begin(), BackKey::kBackButtonNames.end(), go.name) !=
           BackKey::kBackButtonNames.end();
}

// A panel that takes the pointer's clicks, not an overlay that lets them through.
bool IsWindow(const Engine::GameObject& go) {
    const auto* image = go.GetComponent<Engine::Image>();
    return image && image->raycastTarget;
}

// The topmost way back inside `go`: later children first, each searched the same way. A back
// button that is shown but takes no presses now holds the key (`held`): the window is busy.
Engine::Button* Find(Engine::GameObject& go, bool& held) {
    const auto& children = go.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Engine::GameObject& child = (*it)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (Engine::Button* inner = Find(child, held)) return inner;
        if (held) return nullptr;
        if (IsBackButton(child))
            if (auto* button = child.GetComponent<Engine::Button>();
                button && button->isActiveAndEnabled()) {
                if (button->IsInteractable()) return button;
                held = true;
                return nullptr;
            }
    }
    return nullptr;
}

}  // namespace

Engine::Button* BackKey::WayBack() const {
    bool held = false;
    return WayBack(held);
}

Engine::Button* BackKey::WayBack(bool& held) const {
    held = false;
    if (!canvas) return nullptr;
    const auto& windows = canvas->children();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Engine::GameObject& window = (*it)->gameObject();
        if (!window.activeInHierarchy()) continue;
        if (Engine::Button* button = Find(window, held)) return button;
        if (held || IsWindow(window)) return nullptr;
    }
    return nullptr;
}

bool BackKey::Back() {
    bool held = false;
    if (Engine::Button* button = WayBack(held)) {
        button->Click();
        return true;
    }
    if (!canvas || held) return false;
    // A window that holds the key.
    for (Engine::Transform* window : canvas->children())
        if (window->gameObject().activeInHierarchy() && IsWindow(window->gameObject()))
            return false;
    Engine::Button* pause = pauseButton.get();
    if (!pause || !pause->isActiveAndEnabled() || !pause->IsInteractable()) return false;
    if (world().time().timeScale() == 0) return false;
    pause->Click();
    return true;
}

void BackKey::Update() {
    // The pause button's keys (Escape, Start and a key of the player's choice) and the pad's B.
    auto& input = world().Service<Engine::Input>();
    bool pressed = input.GetButtonDown("Pause") || input.GetPadButtonDown(Engine::PadButton::B);
    if (seenRequests_ != requests_) {
        seenRequests_ = requests_;
        pressed = true;
    }
    if (pressed) Back();
}

}  // namespace Quillomb::Menu
