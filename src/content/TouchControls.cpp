/*
 * Builds the touch overlay under one inactive root: an invisible area holding the joystick's
 * background and knob, and three buttons bound to named inputs. The knob's OnScreenJoystick is
 * shared by the follower and the touch area. A ShowOnTouch on a separate object holds the root as
 * its target.
 */
#include "content/TouchControls.h"

#include <algorithm>

#include "content/JoystickKnobFollower.h"
#include "content/ShowOnTouch.h"
#include "engine/app/Application.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenJoystick.h"
#include "player/JoystickTouchArea.h"

namespace Quillomb::Content {

namespace {

// The joystick's touch area: the lower left of the screen, clear of the HUD's top rows.
constexpr Anchors kJoystickArea{{0, 0}, {0.45f, 0.7f}};

void ControlButton(SceneBuilder& b, Transform& parent, const char* name, const char* button,
                   const char* label, Vector2 position) {
    GameObject& go = b.Ui(parent, name, kBottomRight, position, {150, 150});
    auto& image = go.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), image, PanelKind::Card);
    image.sprite = b.Theme().icon.sprite;  // round
    image.color = b.Theme().colours.touch;
    go.AddComponent<Engine::OnScreenButton>().button = button;
    // The label stretches over the whole button, so it must not take the touches meant for the
    // image below it.
    b.Label(go.transform(), "Text", label, kStretch, {}, {}, TextRole::Body).raycastTarget = false;
}

}  // namespace

GameObject& BuildTouchControls(SceneBuilder& b, Transform& canvas) {
    GameObject& root = b.Ui(canvas, "TouchControls", kStretch);
    // First child: drawn below and hit after every other screen of the canvas.
    root.transform().SetSiblingIndex(0);
    root.SetActive(false);

    GameObject& area = b.Ui(root.transform(), "JoystickTouchArea", kJoystickArea);
    // Invisible, but it takes the touches.
    area.AddComponent<Engine::Image>().color = Engine::Color::clear();
    GameObject& back =
        b.Ui(area.transform(), "JoystickBackground", kBottomLeft, {220, 220}, {220, 220});
    auto& backImage = back.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), backImage, PanelKind::Card);
    backImage.sprite = b.Theme().icon.sprite;
    backImage.color = b.Theme().colours.touch;
    backImage.color.a *= 0.7f;
    backImage.raycastTarget = false;
    // Same anchor and offset as the background, so both start at one place; as the later sibling
    // the knob is drawn on top.
    GameObject& knob = b.Ui(area.transform(), "Joystick", kBottomLeft, {220, 220}, {100, 100});
    auto& knobImage = knob.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), knobImage, PanelKind::Card);
    knobImage.sprite = b.Theme().icon.sprite;
    knobImage.color = b.Theme().colours.touch;
    // Keeps the knob more opaque than its background, capped at 1: a theme alpha of 0.5 gives 0.9
    // here and 0.35 there.
    knobImage.color.a = std::min(1.0f, knobImage.color.a * 1.8f);
    knobImage.raycastTarget = false;
    auto& stick = knob.AddComponent<Engine::OnScreenJoystick>();
    // Full deflection a thumb's short move away, whatever the screen's pixel density.
    const auto& app = b.world().Service<Engine::Application>();
    // 12% of the screen's shorter side, but at least 60: 1080 gives 129.6, while 400 gives 48 and
    // so 60. It is worked out once, while building.
    stick.radius = std::max(
        60.0f, 0.12f * static_cast<float>(std::min(app.screenWidth(), app.screenHeight())));
    auto& follower = knob.AddComponent<JoystickKnobFollower>();
    follower.joystick = &stick;
    follower.canvas = canvas.gameObject().GetComponent<Engine::Canvas>();
    auto& touchArea = area.AddComponent<Utils::JoystickTouchArea>();
    touchArea.joystick = &stick;
    touchArea.backJoystick = back;

    Engine::TextService& texts = b.Texts();
    ControlButton(b, root.transform(), "AttackButton", "Fire1", texts.Get("TouchAttack").c_str(),
                  {-140, 330});
    ControlButton(b, root.transform(), "JumpButton", "Jump", texts.Get("TouchJump").c_str(),
                  {-310, 250});
    ControlButton(b, root.transform(), "SprintButton", "Shift", texts.Get("TouchSprint").c_str(),
                  {-140, 500});

    // The switch stays outside the root, because a behaviour on the inactive root would get no
    // updates and could not show it.
    b.Waiting("TouchControlsSwitch").AddComponent<ShowOnTouch>().target = root;
    return root;
}

}  // namespace Quillomb::Content
