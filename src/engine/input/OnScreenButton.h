#pragma once
// An on-screen button for a virtual button: holds `button` in the Input service from a pointer
// press on its UI element until the release (wherever the pointer is lifted). Disabling the
// component while pressed releases it.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class OnScreenButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    /// The virtual button held while this element is pressed ("Jump", "Fire1", ...).
    std::string button = "Jump";

    OnScreenButton() = default;
    /// A copy starts released.
    OnScreenButton(const OnScreenButton& other) : Component(other), button(other.button) {}

    /// UI event system: press. Same as Press().
    void OnPointerDown(const PointerEventData&) override { Press(); }
    /// UI event system: release. Same as Release().
    void OnPointerUp(const PointerEventData&) override { Release(); }
    /// Holds the virtual button (seen from the next input sample).
    void Press();
    /// Lets the virtual button go; nothing happens when it is not pressed.
    void Release();
    /// True between Press and Release.
    bool pressed() const { return pressed_; }

  protected:
    void OnDisable() override { Release(); }

  private:
    bool pressed_ = false;
};

}  // namespace Engine
