#pragma once
// The on-screen joystick: a knob over a background, dragged by a touch or the mouse.
//
// A drag is measured from the start position (SetStartPosition; a touch area sets it to where
// the finger landed). The knob follows the pointer but stays within `radius` pixels of the start;
// the value is the knob's offset divided by `radius`, so it lies in the unit circle, each axis in
// [-1, 1]. Release puts the knob back on the start position and the value back to 0.
// All positions are screen pixels, origin lower left, y up.
//
// While the component is active and enabled the Input service reads its value as the analogue
// source of the virtual axes `horizontalAxis` and `verticalAxis` (sampled once per frame).
// Disabling it releases it. It also takes drag and pointer-up events from the UI event system
// directly, so it works when placed on a UI element as well as when a touch area forwards them.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class OnScreenJoystick : public Component, public IDragHandler, public IPointerUpHandler {
  public:
    /// Screen pixels from the start position to full deflection.
    float radius = 100;
    /// Virtual axes this joystick feeds.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Where the knob and the background are drawn (screen pixels). The joystick moves the knob;
    /// the background is placed by whoever owns the joystick.
    Vector2 knobPosition;
    Vector2 backgroundPosition;

    OnScreenJoystick() = default;
    /// A copy keeps the settings and placement and starts released.
    OnScreenJoystick(const OnScreenJoystick& other)
        : Component(other),
          radius(other.radius),
          horizontalAxis(other.horizontalAxis),
          verticalAxis(other.verticalAxis),
          knobPosition(other.knobPosition),
          backgroundPosition(other.backgroundPosition),
          start_(other.start_) {}

    /// Makes `screenPosition` the point drags are measured from; the value is unchanged.
    void SetStartPosition(Vector2 screenPosition) { start_ = screenPosition; }
    /// The point drags are measured from (screen pixels).
    Vector2 startPosition() const { return start_; }
    /// The pointer is at `screenPosition`: moves the knob (clamped to `radius`) and sets the value.
    void Drag(Vector2 screenPosition);
    /// The pointer was lifted: the knob returns to the start position and the value to 0.
    void Release();
    /// Current value, inside the unit circle; live (the Input service samples it once a frame).
    Vector2 value() const { return value_; }
    /// True between the first Drag and the Release.
    bool dragging() const { return dragging_; }

    /// UI event system: a drag of this element (or forwarded by a touch area).
    void OnDrag(const PointerEventData& data) override { Drag(data.position); }
    /// UI event system: the pointer that pressed this element was lifted.
    void OnPointerUp(const PointerEventData&) override { Release(); }

  protected:
    void OnEnable() override;
    void OnDisable() override { Release(); }

  private:
    Vector2 start_;
    Vector2 value_;
    bool dragging_ = false;
};

}  // namespace Engine
