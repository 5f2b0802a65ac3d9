/*
 * Turns input events that arrive at any moment into one consistent snapshot per frame. The feeding
 * methods write only to latches, pending values and script values; Sample, run by the World's
 * Input phase, consumes them in a fixed order: keys and pad first, then the virtual buttons and
 * axes built from them, then mouse and touches. The reading methods return what Sample stored and
 * change no input state. Virtual buttons and axes are found by name through FindButton and
 * FindAxis, which log an unknown name once. The on-screen controls at the end reach the same
 * service through their World.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenJoystick.h"

namespace Engine {

namespace {

std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}

// Key has an unsigned underlying type, so one upper bound is enough. Index does no check itself,
// so a key from outside must pass here before it indexes an array.
bool ValidKey(Key key) {
    return Index(key) < static_cast<std::size_t>(Key::Count);
}

// Of two axis values, the one of larger magnitude; the first on a tie.
float Larger(float a, float b) {
    // The sign is kept: (0.5, -0.8) gives -0.8. Because a tie returns `a`, the order in which
    // Sample passes its sources decides their priority.
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

Input::Input(World& world) : world_(world) {
    // The first key list is the negative direction and the second the positive one.
    axes_.push_back(
        {"Horizontal", {Key::A, Key::LeftArrow}, {Key::D, Key::RightArrow}, PadAxis::LeftX});
    axes_.push_back({"Vertical", {Key::S, Key::DownArrow}, {Key::W, Key::UpArrow}, PadAxis::LeftY});
    axes_.push_back({"Look Horizontal", {}, {}, PadAxis::RightX});
    axes_.push_back({"Look Vertical", {}, {}, PadAxis::RightY});
    const std::vector<Key> attack{Key::Mouse0, Key::J, Key::LeftControl, Key::RightControl};
    // The fields after the name are keys, pad buttons, the on-screen and script latches, the
    // on-screen hold count and the sampled state.
    buttons_.push_back({"Jump", {Key::Space}, {PadButton::A}, {}, {}, 0, {}});
    buttons_.push_back({"Fire1", attack, {PadButton::X}, {}, {}, 0, {}});
    buttons_.push_back({"Flying", {Key::F}, {}, {}, {}, 0, {}});
    buttons_.push_back({"Attack1", attack, {PadButton::X}, {}, {}, 0, {}});
    buttons_.push_back({"Shift", {Key::LeftShift}, {PadButton::RightTrigger}, {}, {}, 0, {}});
    buttons_.push_back({"Pause", {Key::Escape}, {PadButton::Start}, {}, {}, 0, {}});
    // The hook captures `this`, so it must be removed before the object goes away; the destructor
    // does that.
    hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Sample(); });
}

Input::~Input() {
    world_.RemoveFrameHook(hook_);
}

// Latch::Take consumes what it reports, so each latch may be taken only once per frame. Running
// this twice in a frame would also clear the down and up flags before anyone read them.
void Input::Sample() {
    for (std::size_t i = 0; i < kKeyCount; ++i)
        keys_[i].Set(keyLatch_[i].Take());
    SamplePad();

    for (Button& b : buttons_) {
        bool held = false;
        for (Key k : b.keys)
            held = held || keys_[Index(k)].held;
        for (PadButton p : b.pads)
            held = held || padButtons_[static_cast<std::size_t>(p)].held;
        // Both latches are taken into locals before being combined. Inside the || below, a held
        // key would skip the calls, and an old press would stay in the latch and surface in a
        // later frame.
        bool screen = b.screen.Take();
        bool script = b.script.Take();
        // The sources are merged before the edges are computed, so passing a button from a key to
        // the pad without a gap gives neither an up nor a second down.
        b.state.Set(held || screen || script);
    }

    // Joysticks that are gone or switched off drop out here.
    std::erase_if(joysticks_, [](const Ref<OnScreenJoystick>& j) { return !j; });
    const float dt = world_.time().unscaledDeltaTime();
    for (Axis& a : axes_) {
        // Each direction counts once however many of its keys are held: A with Left arrow gives
        // -1, not -2, and A with D gives 0.
        float keysRaw = 0;
        for (Key k : a.positive)
            if (keys_[Index(k)].held) {
                keysRaw += 1;
                break;
            }
        for (Key k : a.negative)
            if (keys_[Index(k)].held) {
                keysRaw -= 1;
                break;
            }
        if (keysRaw != 0) {
            // A negative product means the smoothed value still points the other way. At 0.6 with
            // only the negative key now held, it drops to 0 and then moves toward -1 in this same
            // frame.
            if (snap && a.keysSmoothed * keysRaw < 0) a.keysSmoothed = 0;
            // With a sensitivity of 3 and a frame of 0.1 s the step is 0.3, so a held key goes
            // 0.3, 0.6, 0.9, 1.
            a.keysSmoothed = Mathf::MoveTowards(a.keysSmoothed, keysRaw, sensitivity * dt);
        } else {
            // Also reached when both directions are held, since they cancel to 0.
            a.keysSmoothed = Mathf::MoveTowards(a.keysSmoothed, 0, gravity * dt);
        }
        float analogue = 0;
        for (const Ref<OnScreenJoystick>& j : joysticks_) {
            if (!j->isActiveAndEnabled()) continue;
            if (j->horizontalAxis == a.name) analogue = Larger(analogue, j->value().x);
            if (j->verticalAxis == a.name) analogue = Larger(analogue, j->value().y);
        }
        // PadAxis::Count marks an axis without a stick and must not be used as an index.
        if (a.pad != PadAxis::Count)
            analogue = Larger(analogue, padAxes_[static_cast<std::size_t>(a.pad)]);
        analogue = Larger(analogue, a.script);
        // Raw and smoothed choose their source separately. With a key just pressed (raw 1,
        // smoothed 0.3) and a stick at 0.5, raw is 1 and smoothed is 0.5.
        a.raw = Larger(keysRaw, analogue);
        a.smoothed = Larger(a.keysSmoothed, analogue);
    }

    mousePosition_ = pendingMouse_;

    touches_.clear();
    for (PendingTouch& t : pendingTouches_) {
        Touch out;
        out.fingerId = t.id;
        out.position = t.position;
        // A touch's first sample is Began even if the finger has already left; a quick tap thus
        // shows as Began in one frame and Ended in the next. Moves before that first sample only
        // change where it begins.
        if (!t.reported) {
            out.phase = TouchPhase::Began;
            t.reported = true;
        } else {
            out.deltaPosition = t.position - t.sampledPosition;
            if (t.ended)
                out.phase = TouchPhase::Ended;
            else
                out.phase =
                    t.position == t.sampledPosition ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // Must follow the delta and phase above, which compare with the previous sample's
        // position.
        t.sampledPosition = t.position;
        touches_.push_back(out);
    }
    // An ended touch is reported once as Ended (after its Began), then forgotten.
    std::erase_if(pendingTouches_, [this](const PendingTouch& t) {
        // Being ended is not enough to be dropped: a touch that has only shown its Began stays for
        // one more sample.
        if (!t.ended) return false;
        for (const Touch& s : touches_)
            if (s.fingerId == t.id && s.phase == TouchPhase::Ended) return true;
        return false;
    });
}

// Reading.

float Input::GetAxis(std::string_view axis) const {
    const Axis* a = FindAxis(axis);
    return a ? a->smoothed : 0.0f;
}

float Input::GetAxisRaw(std::string_view axis) const {
    const Axis* a = FindAxis(axis);
    return a ? a->raw : 0.0f;
}

bool Input::GetButton(std::string_view button) const {
    const Button* b = FindButton(button);
    return b && b->state.held;
}

bool Input::GetButtonDown(std::string_view button) const {
    const Button* b = FindButton(button);
    return b && b->state.down;
}

bool Input::GetButtonUp(std::string_view button) const {
    const Button* b = FindButton(button);
    return b && b->state.up;
}

bool Input::GetKey(Key key) const {
    return ValidKey(key) && keys_[Index(key)].held;
}

bool Input::GetKeyDown(Key key) const {
    return ValidKey(key) && keys_[Index(key)].down;
}

bool Input::GetKeyUp(Key key) const {
    return ValidKey(key) && keys_[Index(key)].up;
}

bool Input::GetMouseButton(int button) const {
    // The range is checked before the cast because other numbers would land on unrelated keys. The
    // sum relies on Mouse0 to Mouse2 being consecutive in Key.
    return button >= 0 && button <= 2 &&
           GetKey(static_cast<Key>(static_cast<int>(Key::Mouse0) + button));
}

bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button <= 2 &&
           GetKeyDown(static_cast<Key>(static_cast<int>(Key::Mouse0) + button));
}

bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button <= 2 &&
           GetKeyUp(static_cast<Key>(static_cast<int>(Key::Mouse0) + button));
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

// Source (a).

void Input::KeyDown(Key key) {
    if (!ValidKey(key)) return;
    SetDevice(InputDevice::KeyboardMouse);
    Latch& l = keyLatch_[Index(key)];
    if (!l.held) l.Press();
}

void Input::KeyUp(Key key) {
    if (ValidKey(key)) keyLatch_[Index(key)].Release();
}

// A key pressed since the last sample still shows as held for one frame, because releasing a latch
// does not erase its pending press.
void Input::ReleaseAllKeys() {
    for (Latch& l : keyLatch_)
        l.Release();
}

void Input::MouseMove(Vector2 screenPosition) {
    // Moving the mouse does not change the device in use; only its buttons do, through KeyDown.
    pendingMouse_ = screenPosition;
}

void Input::MouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    Key key = static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
    if (down)
        KeyDown(key);
    else
        KeyUp(key);
}

void Input::TouchBegan(int id, Vector2 screenPosition) {
    SetDevice(InputDevice::Touch);
    // Ending the older touch keeps at most one live touch per id, which is what lets TouchMoved
    // and TouchEnded find the right one by id alone.
    for (PendingTouch& t : pendingTouches_)
        if (t.id == id && !t.ended) t.ended = true;
    pendingTouches_.push_back({id, screenPosition, screenPosition});
}

void Input::TouchMoved(int id, Vector2 screenPosition) {
    for (PendingTouch& t : pendingTouches_)
        if (t.id == id && !t.ended) t.position = screenPosition;
}

void Input::TouchEnded(int id, Vector2 screenPosition) {
    for (PendingTouch& t : pendingTouches_)
        if (t.id == id && !t.ended) {
            // The last position is stored before the touch closes, so the Ended sample carries the
            // final movement.
            t.position = screenPosition;
            t.ended = true;
        }
}

// Source (b).

void Input::ScreenButtonDown(std::string_view button) {
    Button* b = FindButton(button);
    if (!b) return;
    // Only the first of several on-screen buttons presses the latch and only the last one releases
    // it: the count goes 0, 1, 2 on two presses and back to 0 on two releases.
    if (b->screenHolds++ == 0) b->screen.Press();
}

void Input::ScreenButtonUp(std::string_view button) {
    Button* b = FindButton(button);
    // An up without a matching down is ignored, which keeps the count from going negative.
    if (!b || b->screenHolds == 0) return;
    if (--b->screenHolds == 0) b->screen.Release();
}

void Input::AddJoystick(OnScreenJoystick& joystick) {
    // OnEnable can run again for a joystick that is still listed; it then keeps its place, and
    // with it its priority on ties.
    for (const Ref<OnScreenJoystick>& j : joysticks_)
        if (j.get() == &joystick) return;
    joysticks_.emplace_back(&joystick);
}

// Source (c).

void Input::SetAxis(std::string_view axis, float value) {
    Axis* a = FindAxis(axis);
    if (!a) return;
    a->script = std::isnan(value) ? 0.0f : Mathf::Clamp(value, -1.0f, 1.0f);
}

void Input::PressButton(std::string_view button) {
    if (Button* b = FindButton(button); b && !b->script.held) b->script.Press();
}

void Input::ReleaseButton(std::string_view button) {
    if (Button* b = FindButton(button)) b->script.Release();
}

void Input::TapButton(std::string_view button) {
    // On an idle button, the press leaves a mark that the release does not clear, so the next
    // sample reads held and the one after reads released.
    if (Button* b = FindButton(button)) {
        b->script.Press();
        b->script.Release();
    }
}

void Input::ClearScript() {
    for (Axis& a : axes_)
        a.script = 0;
    for (Button& b : buttons_)
        b.script.Release();
}

// Mapping.

void Input::BindKey(std::string_view button, Key key) {
    // Checked before AddButton, so an invalid key does not declare a button as a side effect.
    if (!ValidKey(key)) return;
    AddButton(button);
    // Cannot be null after AddButton. The pointer is fetched only now because adding to buttons_
    // may move its elements.
    Button* b = FindButton(button);
    if (std::find(b->keys.begin(), b->keys.end(), key) == b->keys.end()) b->keys.push_back(key);
}

void Input::AddButton(std::string_view button) {
    // Searches directly instead of through FindButton, which would log the new name as an error.
    for (const Button& b : buttons_)
        if (b.name == button) return;
    buttons_.push_back({std::string(button), {}, {}, {}, {}, 0, {}});
}

void Input::SetKeys(std::string_view button, std::vector<Key> keys) {
    AddButton(button);
    // Sample indexes keys_ with these values unchecked, so invalid ones must never be stored. An
    // empty list is fine and leaves the button to its other sources.
    std::erase_if(keys, [](Key k) { return !ValidKey(k); });
    FindButton(button)->keys = std::move(keys);
}

std::vector<Key> Input::KeysOf(std::string_view button) const {
    const Button* b = FindButton(button);
    return b ? b->keys : std::vector<Key>{};
}

void Input::SetAxisKeys(std::string_view axis, bool positive, std::vector<Key> keys) {
    Axis* a = FindAxis(axis);
    if (!a) return;
    std::erase_if(keys, [](Key k) { return !ValidKey(k); });
    (positive ? a->positive : a->negative) = std::move(keys);
}

std::vector<Key> Input::AxisKeysOf(std::string_view axis, bool positive) const {
    const Axis* a = FindAxis(axis);
    if (!a) return {};
    return positive ? a->positive : a->negative;
}

void Input::SetPadButtons(std::string_view button, std::vector<PadButton> pads) {
    AddButton(button);
    // Filtered for the same reason as keys: Sample uses the stored values as indices into
    // padButtons_.
    std::erase_if(pads, [](PadButton p) { return p >= PadButton::Count; });
    FindButton(button)->pads = std::move(pads);
}

std::vector<PadButton> Input::PadButtonsOf(std::string_view button) const {
    const Button* b = FindButton(button);
    return b ? b->pads : std::vector<PadButton>{};
}

void Input::BindPadButton(std::string_view button, PadButton pad) {
    if (pad >= PadButton::Count) return;
    AddButton(button);
    Button* b = FindButton(button);
    if (std::find(b->pads.begin(), b->pads.end(), pad) == b->pads.end()) b->pads.push_back(pad);
}

// Lookup.

Input::Button* Input::FindButton(std::string_view name) {
    // Casting const away is well defined because this overload runs on a non-const Input. The
    // result points into buttons_ and must not be kept across a call that adds a button.
    return const_cast<Button*>(std::as_const(*this).FindButton(name));
}

const Input::Button* Input::FindButton(std::string_view name) const {
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    WarnUnknown("button", name);
    return nullptr;
}

Input::Axis* Input::FindAxis(std::string_view name) {
    return const_cast<Axis*>(std::as_const(*this).FindAxis(name));
}

const Input::Axis* Input::FindAxis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.name == name) return &a;
    WarnUnknown("axis", name);
    return nullptr;
}

void Input::WarnUnknown(std::string_view kind, std::string_view name) const {
    // The kind is part of the entry, so a button and an axis of the same unknown name are each
    // logged once. warned_ is mutable because the const reading methods end up here.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    world_.log().Error("Input " + std::string(kind) + " " + std::string(name) + " is not set up");
}

// On-screen controls.

void OnScreenJoystick::OnEnable() {
    world().Service<Input>().AddJoystick(*this);
}

// With a radius of 50, a drag 25 pixels to the right gives (0.5, 0); one of 100 pixels is cut back
// to 50, so the knob stops at the rim and the value is (1, 0).
void OnScreenJoystick::Drag(Vector2 screenPosition) {
    dragging_ = true;
    // Also catches a radius that is not a number, and keeps the divisions below from dividing by
    // zero.
    if (!(radius > 0)) {
        // A joystick with no travel cannot deflect.
        value_ = {};
        knobPosition = start_;
        return;
    }
    Vector2 offset = screenPosition - start_;
    float m = offset.magnitude();
    if (m > radius) offset = offset * (radius / m);
    knobPosition = start_ + offset;
    value_ = offset / radius;
    // Rounding may put the value a hair outside the unit circle.
    if (value_.sqrMagnitude() > 1) value_ = value_.normalized();
}

void OnScreenJoystick::Release() {
    dragging_ = false;
    value_ = {};
    knobPosition = start_;
}

void OnScreenButton::Press() {
    // Repeated presses stop here, so each component adds at most one to the service's hold count;
    // the matching check in Release takes it off only once.
    if (pressed_) return;
    pressed_ = true;
    world().Service<Input>().ScreenButtonDown(button);
}

void OnScreenButton::Release() {
    if (!pressed_) return;
    pressed_ = false;
    world().Service<Input>().ScreenButtonUp(button);
}

}  // namespace Engine
