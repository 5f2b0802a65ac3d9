/*
 * Drives keys, sticks, energy and settings through the player's input and checks what reaches the
 * animal or the controlled unit. Most cases build a PlayerScene, run a frame so that it is set up,
 * change axes or buttons, run more frames and then read the player and its animal. The last two
 * build a bare world by hand and look at one component in it. Input set on the key service stays
 * in force across frames until it is changed, and most expectations count frames exactly, so
 * adding or dropping a frame changes what a test proves.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "play/PadRumble.h"
#include "player/IControlable.h"
#include "player/JoystickTouchArea.h"
#include "player/PlayerInput.h"

namespace PlayerTests {
namespace {

using Quillomb::Game::PlayerAnimalInput;

// The function works on each pair as a whole: forward 0.9 survives while a sideways 0.1 is
// dropped, but with v at 0.2 the forward part goes to 0 and h 0.9 loses 0.2. The same 0.2 takes
// -0.5 to -0.3, while a full 1 with forward held falls further, to 0.6.
TEST(MobileTweak, ReshapesThePhoneStick) {
    struct Case {
        float h, v, wantH, wantV;
    };
    const Case cases[] = {
        {0.1f, 0.9f, 0, 0.9f},       // dead zone
        {0.9f, 0.2f, 0.7f, 0},       // turning on the spot
        {1, 1, 0.6f, 1},             // softer hard turn while moving
        {-1, 1, -0.6f, 1},           //
        {-0.5f, 0.8f, -0.3f, 0.8f},  // plain dead-zone shift
        {0.2f, 0.6f, 0.2f, 0.6f},    // exactly at the dead zone's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << ", v " << c.v);
        // TweakMobileInput changes its arguments in place, so it gets copies and the case keeps
        // its values for the trace message.
        float h = c.h, v = c.v;
        PlayerAnimalInput::TweakMobileInput(h, v);
        // The tolerance is needed because differences such as 0.9f - 0.2f need not equal 0.7f
        // exactly in floats.
        EXPECT_NEAR(h, c.wantH, 1e-5f);
        EXPECT_NEAR(v, c.wantV, 1e-5f);
    }
}

// One frame of the player's input with the given stick, sprint key and energy; what the
// controller got.
TEST(SprintAndSteering, OneFrameOfTheAddedSteps) {
    // The want fields hold what the animal receives, after all steering steps; rowActive sets the
    // active flag of Shift() and pressed holds the key down.
    struct Case {
        const char* what;
        bool mobile, rowActive, pressed;
        float energy, h, v;
        float wantH, wantV;
        bool wantSprint;
    };
    // The two phone rows with an inactive row differ in nothing but the held key, yet steering
    // falls to 0.375 without it and stays at 0.6 with it. The energy 2 row shows that the limit
    // itself is already too little to sprint.
    const Case cases[] = {
        {"desktop sprint steers a third", false, true, true, 20, 1, 1, 1.0f / 3, 1, true},
        {"full sprint stick steers 0.2", true, true, true, 20, 1, 1, 0.2f, 1, true},
        {"no sprint at energy 2", true, true, true, 2, 1, 1, 0.6f, 1, false},
        {"sprinting at v 0.6 steers a third", false, true, true, 20, 1, 0.6f, 1.0f / 3, 0.6f, true},
        {"turning on the spot while sprinting", false, true, true, 20, 0.9f, 0.3f, 0.9f, 0, true},
        {"running forward on a phone", true, false, false, 20, 1, 1, 0.375f, 1, false},
        {"inactive row, key held with energy", true, false, true, 20, 1, 1, 0.6f, 1, false},
        {"desktop keeps its steering", false, false, false, 20, 1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps a held key or changed energy from leaking into the next
        // one.
        PlayerScene scene(c.mobile);
        scene.Frames(1);
        ASSERT_EQ(scene.input().isMobile, c.mobile);
        scene.input().Shift()->active = c.rowActive;
        scene.player().SetEnergy(c.energy);
        scene.keys().SetAxis("Horizontal", c.h);
        scene.keys().SetAxis("Vertical", c.v);
        if (c.pressed) scene.keys().PressButton("Shift");
        scene.Frames(1);
        EXPECT_NEAR(scene.animal().horizontal(), c.wantH, 1e-5f);
        EXPECT_NEAR(scene.animal().vertical(), c.wantV, 1e-5f);
        EXPECT_EQ(scene.player().speedUpActivated, c.wantSprint);
        // The gait is checked only when the animal moves forward with the row active, which holds
        // for the first four cases. Turning on the spot counts as sprinting but has wantV 0, so no
        // running gait is asked of it.
        if (c.rowActive && c.wantV > 0.5f) {
            EXPECT_EQ(scene.animal().gait() == Engine::AnimalGaitKind::Run, c.wantSprint);
        }
    }
}

// Sprinting costs one energy a second: 2.5 falls to 2.25 after a quarter of a second and reaches
// the limit of 2 after half a second.
TEST(SprintAndSteering, SprintStopsAtTwoEnergyAndWaitsForTheRefill) {
    PlayerScene scene;
    scene.Frames(1);
    auto& p = scene.player();
    p.SetEnergy(2.5f);
    scene.keys().SetAxis("Vertical", 1);
    scene.keys().PressButton("Shift");
    scene.Seconds(0.25);
    EXPECT_TRUE(p.speedUpActivated);
    EXPECT_EQ(scene.animal().gait(), Engine::AnimalGaitKind::Run);
    EXPECT_FLOAT_EQ(p.Energy(), 2.25f);
    scene.Seconds(0.25);
    // One more frame is run because the sprint flag is checked for the frame after the energy has
    // reached 2.
    scene.Frames(1);
    EXPECT_FALSE(p.speedUpActivated);
    EXPECT_NE(scene.animal().gait(), Engine::AnimalGaitKind::Run);
    EXPECT_FLOAT_EQ(p.Energy(), 2.0f);
    // Still held: no sprint and no refill until 1.5 s after the last drained frame.
    scene.Seconds(1.45);
    scene.Frames(2);
    EXPECT_FALSE(p.speedUpActivated);
    EXPECT_FLOAT_EQ(p.Energy(), 2.0f);
    // This single frame ends the wait. It adds 3/64, which lifts the energy just over 2, but the
    // sprint itself starts only with the frame after it.
    scene.Frames(1);
    EXPECT_FLOAT_EQ(p.Energy(), 2.0f + 3.0f / 64);
    EXPECT_FALSE(p.speedUpActivated);
    // Above 2 again: the held key sprints.
    scene.Frames(1);
    EXPECT_TRUE(p.speedUpActivated);
    EXPECT_EQ(scene.animal().gait(), Engine::AnimalGaitKind::Run);
}

// TapButton presses for a single frame where PressButton holds, so a sprint that outlasts a tap
// can come only from the toggle.
TEST(SprintAndSteering, ToggleToSprintRunsFromOnePressToTheNextOrUntilTheEnergyIsGone) {
    PlayerScene scene;
    scene.world.Service<Engine::Settings>().SetString("sprintMode", "Toggle");
    scene.Frames(1);
    auto& p = scene.player();
    scene.keys().SetAxis("Vertical", 1);
    scene.keys().TapButton("Shift");
    scene.Frames(3);
    EXPECT_TRUE(p.speedUpActivated) << "runs with the key let go";
    scene.Seconds(0.5);
    EXPECT_TRUE(p.speedUpActivated);
    scene.keys().TapButton("Shift");
    scene.Frames(3);
    EXPECT_FALSE(p.speedUpActivated) << "the next press stops";
    // Running out of energy ends the toggle: a refill does not start running again.
    scene.keys().TapButton("Shift");
    scene.Frames(2);
    ASSERT_TRUE(p.speedUpActivated);
    // Exactly 2 is the value at which sprinting ends, so the toggle must drop here without a key
    // press.
    p.SetEnergy(2.0f);
    scene.Frames(2);
    EXPECT_FALSE(p.speedUpActivated);
    // With full energy again, lack of energy can't be what keeps the sprint off, so the toggle
    // itself must have been cleared.
    p.SetEnergy(p.MaxEnergy());
    scene.Frames(2);
    EXPECT_FALSE(p.speedUpActivated);
    // Hold mode again: a tap is one frame of running at most.
    scene.world.Service<Engine::Settings>().SetString("sprintMode", "Hold");
    scene.keys().TapButton("Shift");
    scene.Frames(3);
    EXPECT_FALSE(p.speedUpActivated);
}

// No frame runs between an event and its check, so the rumble must be requested by the event
// itself. Each TakeRumble that succeeds also uses up the request, or the check after healing would
// find the bite's.
TEST(PadRumbleTest, RumblesOnAKillAndABiteTakenUnlessTurnedOff) {
    PlayerScene scene;
    auto& rumble = scene.world.CreateObject("Rumble").AddComponent<Quillomb::Game::PadRumble>();
    rumble.player = &scene.player();
    // The first frame comes before any event, and the check after it proves that starting up with
    // full health is not felt as a bite.
    scene.Frames(1);
    auto& input = scene.world.Service<Engine::Input>();
    Engine::Input::RumbleRequest r;
    EXPECT_FALSE(input.TakeRumble(r));
    scene.game->AddBotKilled("Hare");
    ASSERT_TRUE(input.TakeRumble(r));
    const float kill = r.low;
    scene.player().GetHit(nullptr, 5);
    ASSERT_TRUE(input.TakeRumble(r));
    EXPECT_LT(r.low, kill) << "a bite is felt softer than a kill";
    scene.player().SetHealth(scene.player().Health() + 2);
    EXPECT_FALSE(input.TakeRumble(r)) << "healing is no bite";

    // Both kinds of event are repeated with the setting off, and a request from either one would
    // fail the check.
    scene.world.Service<Engine::Settings>().SetString("rumble", "Off");
    scene.game->AddBotKilled("Hare");
    scene.player().GetHit(nullptr, 5);
    EXPECT_FALSE(input.TakeRumble(r));
}

TEST(SprintAndSteering, NoMovementWhilePaused) {
    PlayerScene scene;
    scene.Frames(1);
    scene.keys().SetAxis("Vertical", 1);
    scene.Frames(1);
    auto& input = scene.input();
    EXPECT_FLOAT_EQ(input.v, 1);
    // The axis is still held at 1 and v still holds 1 from the last frame, so the call must write
    // zeros and not just skip its work.
    scene.world.time().SetTimeScale(0);
    input.GetHorzontalAndVerticalAxisInput();
    EXPECT_FLOAT_EQ(input.h, 0);
    EXPECT_FLOAT_EQ(input.v, 0);
}

// Stores whatever is written to it. The axes start at 9, outside the stick's range, so a value of
// 0 shows that it was really set.
struct Unit : Engine::Component, Quillomb::Game::IControlable {
    float h = 9, v = 9;
    bool fly = false, jump = false, attack = false;
    float Horizontal() const override { return h; }
    void SetHorizontal(float x) override { h = x; }
    float Vertical() const override { return v; }
    void SetVertical(float x) override { v = x; }
    bool Fly() const override { return fly; }
    void SetFly(bool x) override { fly = x; }
    bool Jump() const override { return jump; }
    void SetJump(bool x) override { jump = x; }
    bool Attack() const override { return attack; }
    void SetAttack(bool x) override { attack = x; }
};

TEST(PlayerInputTest, AxesStopAtLowTimeScaleButButtonsPass) {
    Engine::World world;
    Engine::GameObject& go = world.CreateObject("Character");
    Unit& unit = go.AddComponent<Unit>();
    go.AddComponent<Quillomb::Game::PlayerInput>();
    auto& input = world.Service<Engine::Input>();
    input.SetAxis("Horizontal", -0.5f);
    input.SetAxis("Vertical", 0.75f);
    input.TapButton("Fire1");
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(unit.h, -0.5f);
    EXPECT_FLOAT_EQ(unit.v, 0.75f);
    EXPECT_TRUE(unit.attack);
    EXPECT_FALSE(unit.jump);
    world.Step(kFrame);
    EXPECT_FALSE(unit.attack);  // a press lasts one frame

    // Time still runs a little at 0.05, and the axes keep their -0.5 and 0.75, yet the unit must
    // get 0 for both while jump and fly come through.
    world.time().SetTimeScale(0.05f);
    input.TapButton("Jump");
    input.TapButton("Flying");
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(unit.h, 0);
    EXPECT_FLOAT_EQ(unit.v, 0);
    EXPECT_TRUE(unit.jump);
    EXPECT_TRUE(unit.fly);
}

TEST(JoystickTouchAreaTest, TheStickAppearsUnderTheThumbAndReturnsOnRelease) {
    Engine::World world;
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    Engine::GameObject& back = world.CreateObject("Back", &canvas.transform());
    auto& backRect = back.AddComponent<Engine::RectTransform>();
    // With both anchors at one corner, anchoredPosition counts in the same canvas coordinates as
    // the pointer, so the two can be compared directly.
    backRect.anchorMin = backRect.anchorMax = {0, 0};
    backRect.anchoredPosition = {150, 150};
    Engine::GameObject& knob = world.CreateObject("Knob", &canvas.transform());
    auto& knobRect = knob.AddComponent<Engine::RectTransform>();
    knobRect.anchorMin = knobRect.anchorMax = {0, 0};
    knobRect.anchoredPosition = {150, 150};
    auto& stick = knob.AddComponent<Engine::OnScreenJoystick>();
    stick.radius = 100;
    stick.SetStartPosition({150, 150});
    stick.knobPosition = stick.backgroundPosition = {150, 150};
    Engine::GameObject& area = world.CreateObject("TouchArea", &canvas.transform());
    auto& touch = area.AddComponent<Quillomb::Utils::JoystickTouchArea>();
    touch.joystick = &stick;
    touch.backJoystick = &back;
    // The first step lets the touch area note the stick's resting place, which the release goes
    // back to.
    world.Step(kFrame);
    EXPECT_EQ(touch.joysticOrigin, Engine::Vector2(150, 150));

    Engine::PointerEventData press;
    press.position = press.canvasPosition = {600, 300};
    press.canvasSize = {1920, 1080};
    touch.OnPointerDown(press);
    EXPECT_EQ(knobRect.anchoredPosition, Engine::Vector2(600, 300));
    EXPECT_EQ(backRect.anchoredPosition, Engine::Vector2(600, 300));
    // The start position has to move with the stick, or the drag below would be measured from 150
    // and not from the thumb at 600.
    EXPECT_EQ(stick.startPosition(), Engine::Vector2(600, 300));

    Engine::PointerEventData drag = press;
    // The thumb moves 50 to the right with a radius of 100, which gives 0.5, and the unchanged
    // height gives 0.
    drag.position = drag.canvasPosition = {650, 300};  // half way to full right
    touch.OnDrag(drag);
    world.Step(kFrame);
    auto& input = world.Service<Engine::Input>();
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), 0.5f, 1e-5f);
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), 0, 1e-5f);

    // This drag ends far beyond the radius, so the release must restore the resting place from the
    // stored origin and not from the last drag.
    drag.position = drag.canvasPosition = {900, 900};
    touch.OnDrag(drag);
    touch.OnPointerUp(drag);
    EXPECT_EQ(knobRect.anchoredPosition, Engine::Vector2(150, 150));
    EXPECT_EQ(backRect.anchoredPosition, Engine::Vector2(150, 150));
    EXPECT_EQ(stick.knobPosition, Engine::Vector2(150, 150));
    EXPECT_EQ(stick.backgroundPosition, Engine::Vector2(150, 150));
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

}  // namespace
}  // namespace PlayerTests
