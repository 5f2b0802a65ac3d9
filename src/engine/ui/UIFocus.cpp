/*
 * Moves a focus between UI controls with a gamepad and presses the focused one. The frame hook
 * runs Update in the Input phase: it drops a focus that can no longer be pressed, picks a new one
 * if the pad is in use, turns stick and d-pad into single steps for Move, and hands the A button
 * to Press. Candidates, moves and presses share one test, FocusPressable, so the focus follows
 * what a pointer could hit at that moment. Geometry is in screen pixels, y up.
 */
#include "engine/ui/UIFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"

namespace Engine {

namespace {

// Keeps climbing after a match, so the outermost canvas wins when canvases are nested; the object
// itself counts too.
const Canvas* RootCanvasOf(const GameObject& go) {
    const Canvas* found = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Vector2 ScreenSizeOf(World& world) {
    const auto& app = world.Service<Application>();
    return {static_cast<float>(std::max(app.screenWidth(), 1)),
            static_cast<float>(std::max(app.screenHeight(), 1))};
}

bool ScreenRectOf(const Selectable& s, Vector2 screen, Rect& out) {
    const auto* rt = s.gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = RootCanvasOf(s.gameObject());
    if (!rt || !canvas) return false;
    const Rect r = rt->CanvasRect(canvas->CanvasSize(screen));
    const float k = canvas->ScaleFactor(screen);
    // Canvas units to pixels: at k = 1.5 a 100 x 40 rectangle at (200, 100) becomes 150 x 60 at
    // (300, 150).
    out = {r.x * k, r.y * k, r.width * k, r.height * k};
    return out.width > 0 && out.height > 0;
}

// The topmost graphic is often a child of the control, such as a button's label, so a hit anywhere
// in its subtree counts.
bool FocusWithin(const GameObject& hit, const GameObject& control) {
    for (const Transform* t = &hit.transform(); t; t = t->parent())
        if (&t->gameObject() == &control) return true;
    return false;
}

// Whether a person could press `s` now, and where its middle is on screen.
bool FocusPressable(World& world, const Selectable& s, Vector2 screen, Vector2& middle) {
    if (!s.isActiveAndEnabled() || !s.IsInteractable()) return false;
    Rect r;
    if (!ScreenRectOf(s, screen, r)) return false;
    middle = r.center();
    if (middle.x < 0 || middle.y < 0 || middle.x >= screen.x || middle.y >= screen.y) return false;
    // Only the middle is tested: a control covered there by another raycast target is refused, one
    // covered just at its edge is accepted.
    const GameObject* hit = world.Service<UIEventSystem>().Raycast(middle, screen);
    return hit && FocusWithin(*hit, s.gameObject());
}

// Holds a plain pointer, so a list of these is built afresh for each use and not kept across
// frames.
struct FocusCandidate {
    Selectable* control;
    Vector2 middle;
};

std::vector<FocusCandidate> FocusCandidates(World& world, Vector2 screen) {
    std::vector<FocusCandidate> out;
    for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
        Vector2 m;
        if (FocusPressable(world, *s, screen, m)) out.push_back({s, m});
    }
    // Reading order: top to bottom (y up), then left to right; rows within a few pixels count
    // as one.
    std::stable_sort(out.begin(), out.end(), [](const FocusCandidate& a, const FocusCandidate& b) {
        if (std::fabs(a.middle.y - b.middle.y) > 4) return a.middle.y > b.middle.y;
        return a.middle.x < b.middle.x;
    });
    return out;
}

}  // namespace

UIFocus::UIFocus(World& world) : world_(world) {
    // The Input service samples first: its hook must come before this one's.
    world_.Service<Input>();
    hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Update(); });
}

// The hook's lambda captures this, so it must be gone before the object is.
UIFocus::~UIFocus() {
    world_.RemoveFrameHook(hook_);
}

// Takes any control unchecked; while enabled, the next Update drops it if it cannot be pressed.
void UIFocus::SetFocus(Selectable* s) {
    focused_ = s;
}

bool UIFocus::visible() const {
    const Input& input = world_.Service<Input>();
    return enabled && focused_ && input.device() == InputDevice::Pad && input.padConnected();
}

bool UIFocus::FocusRect(Rect& out) const {
    const Selectable* s = focused_.get();
    return s && ScreenRectOf(*s, ScreenSizeOf(world_), out);
}

void UIFocus::Move(int dx, int dy) {
    const Vector2 screen = ScreenSizeOf(world_);
    const std::vector<FocusCandidate> all = FocusCandidates(world_, screen);
    Selectable* current = focused_.get();
    Vector2 from;
    // Without a usable focus the step is spent on giving one, to the first control in reading
    // order.
    if (!current || !FocusPressable(world_, *current, screen, from)) {
        focused_ = all.empty() ? nullptr : all.front().control;
        return;
    }
    // Left and right adjust a horizontal slider instead of leaving it, even at its end; up and
    // down, and every direction on a vertical slider, navigate as usual.
    if (auto* slider = dynamic_cast<Slider*>(current); slider && dx != 0 && dy == 0) {
        const bool horizontal = slider->direction == Slider::Direction::LeftToRight ||
                                slider->direction == Slider::Direction::RightToLeft;
        if (horizontal) {
            const float sign = slider->direction == Slider::Direction::RightToLeft ? -1.0f : 1.0f;
            // A range of 0 to 1 moves by 0.1 per step. For RightToLeft the sign flips, so the
            // value still moves the way that was pressed.
            const float step =
                slider->wholeNumbers() ? 1.0f : (slider->maxValue() - slider->minValue()) * 0.1f;
            slider->SetValue(slider->value() + sign * static_cast<float>(dx) * step);
            return;
        }
    }
    const Vector2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const FocusCandidate& c : all) {
        if (c.control == current) continue;
        const Vector2 d = c.middle - from;
        // Splits the offset into distance along the direction and distance to its side. Going
        // right, an offset of (100, 30) scores 100 + 2 * 30 = 160 and loses to (120, 0) at 120;
        // (100, 200) is outside the cone, as 200 > 180.
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Out of the direction's 60-degree cone either side: not that way.
        if (across > along * 1.8f) continue;
        const float score = along + across * 2;
        // Strictly less, so on a tie the control earlier in reading order stays.
        if (score < bestScore) {
            bestScore = score;
            best = c.control;
        }
    }
    if (best) focused_ = best;
}

void UIFocus::Press() {
    Selectable* s = focused_.get();
    if (!s) return;
    Vector2 m;
    // Checked again because a Move earlier in the same Update may have changed a slider, whose
    // listeners can hide or disable controls.
    if (!FocusPressable(world_, *s, ScreenSizeOf(world_), m)) return;
    if (auto* button = dynamic_cast<Button*>(s)) {
        button->Click();
    } else if (auto* field = dynamic_cast<InputField*>(s)) {
        // Typed text goes to a field that is both selected and focused, so both are set; selecting
        // it also ends the edit of a field selected before.
        world_.Service<UIEventSystem>().SetSelected(field);
        field->ActivateInputField();
    }
}

void UIFocus::Update() {
    if (!enabled) {
        // Forgets the held direction, so one still held when focus is enabled again counts as a
        // new press.
        heldX_ = heldY_ = 0;
        return;
    }
    auto& input = world_.Service<Input>();
    const Vector2 screen = ScreenSizeOf(world_);
    Vector2 m;
    if (focused_ && !FocusPressable(world_, *focused_, screen, m)) focused_.Reset();
    // A focus given now only shows: the press that brought it moves nothing yet.
    const bool picked = !focused_ && input.device() == InputDevice::Pad;
    if (picked) {
        const std::vector<FocusCandidate> all = FocusCandidates(world_, screen);
        // The first candidate in reading order with a UIFocusStart wins; without one, the first
        // candidate does.
        for (const FocusCandidate& c : all)
            if (c.control->gameObject().GetComponent<UIFocusStart>()) {
                focused_ = c.control;
                break;
            }
        if (!focused_ && !all.empty()) focused_ = all.front().control;
    }

    const float lx = input.GetPadAxis(PadAxis::LeftX), ly = input.GetPadAxis(PadAxis::LeftY);
    int x = 0, y = 0;
    if (input.GetPadButton(PadButton::DpadLeft) || lx < -0.5f) x = -1;
    if (input.GetPadButton(PadButton::DpadRight) || lx > 0.5f) x = 1;
    if (input.GetPadButton(PadButton::DpadDown) || ly < -0.5f) y = -1;
    if (input.GetPadButton(PadButton::DpadUp) || ly > 0.5f) y = 1;
    // One direction at a time: the stronger one of a diagonal stick.
    if (x != 0 && y != 0) {
        // A tie keeps the horizontal step, which includes a d-pad diagonal with the stick centred
        // (0 >= 0).
        if (std::fabs(lx) >= std::fabs(ly))
            y = 0;
        else
            x = 0;
    }
    const double now = world_.time().unscaledTime();
    // A changed direction steps at once and then waits kRepeatDelay; holding it repeats every
    // kRepeatInterval. When the focus was just picked the direction is still recorded, so it first
    // moves after the delay.
    if (x != heldX_ || y != heldY_) {
        heldX_ = x;
        heldY_ = y;
        if ((x != 0 || y != 0) && !picked) Move(x, y);
        nextRepeat_ = now + kRepeatDelay;
    } else if ((x != 0 || y != 0) && now >= nextRepeat_) {
        Move(x, y);
        nextRepeat_ = now + kRepeatInterval;
    }
    // Runs after the step, so a direction and A in the same frame press the newly focused control.
    if (input.GetPadButtonDown(PadButton::A) && !picked) Press();
}

}  // namespace Engine
