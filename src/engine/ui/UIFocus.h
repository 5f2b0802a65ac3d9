#pragma once
// The UI's focus for the gamepad: one control at a time (a button, a slider, an input field) has
// the focus, drawn with a frame around it while the pad is the device in use; the d-pad and the
// left stick move it, A presses it.
//
//   auto& focus = world.Service<Engine::UIFocus>();
//   focus.enabled = gameIsPaused;        // the owner decides when the pad drives the UI
//
// Each frame (in the Input phase, after the Input service sampled) while `enabled`:
//  - The controls that can take the focus are those a person could press now: interactable,
//    active and enabled, with the middle of their rectangle on screen and not covered by
//    another element there (the topmost UI element at their middle is the control or lies in
//    it). A focus that no longer can take it is dropped.
//  - While the pad is in use and nothing has the focus, the control with a UIFocusStart
//    component gets it, else the first in reading order (top to bottom, then left to right).
//    A press in the frame the focus is given only shows it.
//  - Up, down, left, right (the d-pad, or the left stick past half way; held, it repeats after
//    kRepeatDelay real seconds every kRepeatInterval) move the focus to the nearest control
//    whose middle lies that way, nearer in line counting more than nearer to the side; with none
//    that way the focus stays. On a focused horizontal slider left and right move its value by a
//    tenth of its range (one step for whole numbers) instead.
//  - A clicks a focused button, or takes the keyboard focus into a focused input field.
// The focus is kept while disabled, and a new focus can be given with SetFocus at any time.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class World;
class Selectable;
struct Rect;

/// Marks the control that takes the focus first on its screen.
class UIFocusStart : public Component {};

class UIFocus {
  public:
    explicit UIFocus(World& world);
    ~UIFocus();
    UIFocus(const UIFocus&) = delete;
    UIFocus& operator=(const UIFocus&) = delete;

    static constexpr double kRepeatDelay = 0.45;
    static constexpr double kRepeatInterval = 0.15;

    /// Whether the pad drives the UI now (see the header comment).
    bool enabled = true;

    /// The focused control, or null. Transient.
    Selectable* focused() const { return focused_.get(); }
    /// Gives `s` the focus (null clears it).
    void SetFocus(Selectable* s);
    /// True when the focus frame is drawn: enabled, the pad in use (and still connected) and a
    /// control focused.
    bool visible() const;
    /// Moves the focus as one press of a direction does (dx, dy: -1, 0 or 1; y up).
    void Move(int dx, int dy);
    /// Presses the focused control as A does.
    void Press();
    /// The focused control's rectangle in screen pixels (origin lower left), or false.
    bool FocusRect(Rect& out) const;

  private:
    void Update();

    World& world_;
    int hook_ = 0;
    Ref<Selectable> focused_;
    int heldX_ = 0, heldY_ = 0;
    double nextRepeat_ = 0;
};

}  // namespace Engine
