/*
 * Feeds key, mouse, touch, on-screen and scripted input into the Input service of a World,
 * advances that world in fixed frames and checks the buttons, axes and touches read back. Events
 * fed between two steps become readable after the next step, so the tests follow a feed, step,
 * read order. Where several opposite events are fed before one step, they are expected to show
 * over successive frames. On-screen controls are components created in the same world, and their
 * effect is read through the same Input calls as that of the devices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenJoystick.h"

namespace {

using namespace Engine;

constexpr double kFrame = 0.1;  // 10 frames per second: smoothing steps of 0.3

// Records, in its Update, what a game component would read this frame.
class Probe : public Component {
  public:
    // Set after AddComponent has returned; while it is empty, Update does nothing.
    std::function<void(Input&)> onUpdate;

  protected:
    void Update() override {
        if (onUpdate) onUpdate(world().Service<Input>());
    }
};

// GoogleTest constructs a new fixture for each test, so held keys and log entries do not carry
// over. Members initialise in declaration order, so world must stay above input, which is bound to
// a service obtained from it.
struct InputTest : ::testing::Test {
    World world{7};
    Input& input = world.Service<Input>();
    void Step() { world.Step(kFrame); }
};

// One frame's view of a button.
struct ButtonFrame {
    bool held, down, up;
    // Compares all three flags, so a single EXPECT_EQ also catches a stray down or up edge.
    bool operator==(const ButtonFrame&) const = default;
};

// The braces fill ButtonFrame by position: held, down, up. Reordering the fields alone would swap
// flags without a compile error.
ButtonFrame Read(Input& in, const char* button) {
    return {in.GetButton(button), in.GetButtonDown(button), in.GetButtonUp(button)};
}

TEST_F(InputTest, DownAndUpAreTrueInExactlyOneFrameForEverySource) {
    struct Case {
        const char* name;
        // These feed the source, while button is the virtual name read back. The two differ for
        // key and mouse, which reach their button through the key mapping.
        std::function<void(Input&)> press, release;
        const char* button;
    };
    std::vector<Case> cases{
        {"key", [](Input& i) { i.KeyDown(Key::Space); }, [](Input& i) { i.KeyUp(Key::Space); },
         "Jump"},
        {"mouse", [](Input& i) { i.MouseButton(0, true); },
         [](Input& i) { i.MouseButton(0, false); }, "Fire1"},
        {"screen", [](Input& i) { i.ScreenButtonDown("Flying"); },
         [](Input& i) { i.ScreenButtonUp("Flying"); }, "Flying"},
        {"script", [](Input& i) { i.PressButton("Shift"); },
         [](Input& i) { i.ReleaseButton("Shift"); }, "Shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press(input);
        Step();
        EXPECT_EQ(Read(input, c.button), (ButtonFrame{true, true, false}));
        // With no new event the button stays held but its down edge is gone.
        Step();
        EXPECT_EQ(Read(input, c.button), (ButtonFrame{true, false, false}));
        c.release(input);
        Step();
        EXPECT_EQ(Read(input, c.button), (ButtonFrame{false, false, true}));
        // The idle frame clears the up edge.
        Step();
        EXPECT_EQ(Read(input, c.button), (ButtonFrame{false, false, false}));
    }
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesIsNotLost) {
    // A key tapped between frames, and a scripted tap: held and down in one frame, up in the next.
    input.KeyDown(Key::J);
    // Both events arrive before any frame has sampled the key. Looking only at its current state
    // would show it as released, so the press has to be remembered.
    input.KeyUp(Key::J);
    input.TapButton("Jump");
    Step();
    EXPECT_EQ(Read(input, "Attack1"), (ButtonFrame{true, true, false}));
    EXPECT_EQ(Read(input, "Jump"), (ButtonFrame{true, true, false}));
    EXPECT_TRUE(input.GetKeyDown(Key::J));
    Step();
    EXPECT_EQ(Read(input, "Attack1"), (ButtonFrame{false, false, true}));
    EXPECT_EQ(Read(input, "Jump"), (ButtonFrame{false, false, true}));
    EXPECT_TRUE(input.GetKeyUp(Key::J));
}

// Two quick presses of a key, each between two frames: the second is seen as a press of its own.
TEST_F(InputTest, AReleaseAndANewPressBetweenTwoFramesAreBothSeen) {
    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
    Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    // Fed while the first release is still waiting to be shown. The four events therefore spread
    // over four frames: down, up, down, up.
    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
    Step();
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape)) << "the second press was lost";
    Step();
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    // A held key let go and pressed again between two frames: up, then down again, then held.
    input.KeyDown(Key::W);
    Step();
    input.KeyUp(Key::W);
    input.KeyDown(Key::W);
    Step();
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    Step();
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    Step();
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));
}

TEST_F(InputTest, KeyMappingOfTheVirtualButtons) {
    struct Case {
        Key key;
        std::vector<const char*> buttons;
    };
    // Each case checks all of these names, so a key that triggers an extra button fails just as a
    // missing mapping does.
    const std::vector<const char*> all{"Jump", "Fire1", "Flying", "Attack1", "Shift"};
    std::vector<Case> cases{
        {Key::Space, {"Jump"}},
        {Key::J, {"Fire1", "Attack1"}},
        {Key::LeftControl, {"Fire1", "Attack1"}},
        {Key::RightControl, {"Fire1", "Attack1"}},
        {Key::Mouse0, {"Fire1", "Attack1"}},
        {Key::F, {"Flying"}},
        {Key::LeftShift, {"Shift"}},
        {Key::W, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        input.KeyDown(c.key);
        Step();
        for (const char* b : all) {
            // The string_view makes this compare text; two const char* values would be compared by
            // address.
            bool expected = std::find(c.buttons.begin(), c.buttons.end(), std::string_view(b)) !=
                            c.buttons.end();
            EXPECT_EQ(input.GetButtonDown(b), expected) << b;
        }
        // Four keys share Fire1 and Attack1. Each is let go before the next case so that the
        // button is idle when a new down edge is expected.
        input.KeyUp(c.key);
        Step();
    }
    // Reading a known button logs nothing, even when it is not pressed.
    EXPECT_TRUE(world.log().Entries().empty());
}

TEST_F(InputTest, RawAxesOfKeysIncludingDiagonalsAndOpposites) {
    struct Case {
        std::vector<Key> keys;
        float h, v;
    };
    // Opposite keys cancel to 0, two keys for the same direction stay at 1 rather than adding to
    // 2, and diagonals are not normalised: W with D gives (1, 1).
    std::vector<Case> cases{
        {{Key::D}, 1, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::W, Key::D}, 1, 1},
        {{Key::S, Key::A}, -1, -1},
        {{Key::UpArrow, Key::LeftArrow}, -1, 1},
        {{Key::A, Key::D}, 0, 0},
        {{Key::W, Key::UpArrow}, 0, 1},
        {{Key::W, Key::DownArrow}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        for (Key k : c.keys)
            input.KeyDown(k);
        Step();
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.h);
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.v);
        // Raw axes drop to 0 in a single step, without smoothing, and the next case starts with no
        // keys held.
        input.ReleaseAllKeys();
        Step();
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
        EXPECT_EQ(input.GetAxisRaw("Vertical"), 0);
    }
}

TEST_F(InputTest, SmoothedAxisRisesAtSensitivityFallsAtGravityAndSnapsOnReversal) {
    std::vector<float> seen;
    auto frame = [&] {
        Step();
        seen.push_back(input.GetAxis("Horizontal"));
    };
    input.KeyDown(Key::D);
    // Rises 0.3, 0.6, 0.9, then stops at 1.0 where a further full step would give 1.2.
    for (int i = 0; i < 5; ++i)
        frame();  // 3 units per second, 0.1 s frames
    // Falls by the same 0.3 per frame: 0.7, then 0.4.
    input.KeyUp(Key::D);
    frame();
    frame();
    // Reversal while at 0.4: snaps to 0, then moves toward -1.
    input.KeyDown(Key::A);
    frame();
    // The last value shows the snap: 0.4 becomes 0 and then moves 0.3 toward -1 within the same
    // frame. Without the snap it would be 0.1.
    const std::vector<float> expected{0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 0.7f, 0.4f, -0.3f};
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1);

    // The real clock drives smoothing: it goes on while the game is paused.
    input.KeyUp(Key::A);
    // The axis stands at -0.3 here and one real 0.1 s frame brings it to 0. With scaled time the
    // step would be zero and it would stay at -0.3.
    world.time().SetTimeScale(0);
    Step();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-5f);
}

TEST_F(InputTest, ScriptedAxisIsAnalogueClampedAndHeldUntilChanged) {
    input.SetAxis("Horizontal", 0.5f);
    input.SetAxis("Vertical", -3);
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
    // Scripted values skip smoothing; a key would have reached only 0.3 after this frame.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), -1);
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
    // NaN reads back as 0 instead of spreading into whatever uses the axis.
    input.SetAxis("Horizontal", std::nanf(""));
    input.PressButton("Jump");
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    EXPECT_TRUE(input.GetButton("Jump"));
    // Drops scripted axes and buttons together: Vertical leaves -1 and Jump gets a normal up edge.
    input.ClearScript();
    Step();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0);
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST_F(InputTest, AxisTakesTheSourceOfLargestMagnitude) {
    auto& joystick = world.CreateObject("Knob").AddComponent<OnScreenJoystick>();
    joystick.radius = 100;
    joystick.Drag({-40, 0});  // joystick -0.4
    // The larger magnitude wins and keeps its sign; the sources are not summed, which would give
    // 0.3 here.
    input.SetAxis("Horizontal", 0.7f);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.7f);
    joystick.Drag({-90, 0});  // joystick -0.9 beats the script
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -0.9f);
    input.KeyDown(Key::D);  // keys +1 beat both
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // The smoothed keys (0.3 after one frame) lose to the joystick's analogue -0.9.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.9f);

    // Buttons: held while any source holds them.
    input.KeyDown(Key::Space);
    input.PressButton("Jump");
    Step();
    // The script still holds Jump, so letting go of the key must not produce an up edge. That
    // comes only once the last source releases.
    input.KeyUp(Key::Space);
    Step();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonUp("Jump"));
    input.ReleaseButton("Jump");
    Step();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST_F(InputTest, JoystickDragIsClampedToTheUnitCircleAndResetOnRelease) {
    auto& joystick = world.CreateObject("Knob").AddComponent<OnScreenJoystick>();
    joystick.radius = 50;
    joystick.SetStartPosition({200, 100});
    // 25 units right of the start with a radius of 50 gives 0.5.
    joystick.Drag({225, 100});
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0.0f);

    // The offset (300, 300) is scaled to length 50, about 35.4 on each axis, so each axis reads
    // about 0.707. The joystick's own value and knob change at once, while Input shows them after
    // the next step.
    joystick.Drag({500, 400});  // far up and right: on the circle, not the square's corner
    EXPECT_NEAR(joystick.value().magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(joystick.knobPosition.x, 200 + 50 * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(joystick.knobPosition.y, 100 + 50 * std::sqrt(0.5f), 1e-3f);
    Step();
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), std::sqrt(0.5f), 1e-5f);

    joystick.Drag({200, -400});  // straight down, beyond the rim
    Step();
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), -1.0f, 1e-6f);
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), 0.0f, 1e-6f);

    PointerEventData up;
    // The release point is far from the start, which shows that the knob returns to the start
    // position and not to the pointer.
    up.position = {10, 10};
    joystick.OnPointerUp(up);
    EXPECT_EQ(joystick.knobPosition, (Vector2{200, 100}));
    EXPECT_FALSE(joystick.dragging());
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0);

    // Switching the joystick off mid-drag releases it; a destroyed one drops out.
    joystick.Drag({250, 100});
    joystick.SetEnabled(false);
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    joystick.SetEnabled(true);
    joystick.Drag({250, 100});
    world.Destroy(joystick.gameObject());
    Step();
    // The axis is checked only after this second step, so the test does not require it to be zero
    // after the first.
    Step();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

TEST_F(InputTest, OnScreenButtonsHoldTheirVirtualButtonUntilTheLastIsReleased) {
    auto& a = world.CreateObject("JumpA").AddComponent<OnScreenButton>();
    auto& b = world.CreateObject("JumpB").AddComponent<OnScreenButton>();
    a.button = b.button = "Jump";
    PointerEventData data;
    a.OnPointerDown(data);
    b.OnPointerDown(data);
    Step();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    // The other on-screen button still holds Jump, so it must stay held.
    a.OnPointerUp(data);
    Step();
    EXPECT_TRUE(input.GetButton("Jump"));
    b.SetEnabled(false);  // disabling a pressed button releases it
    Step();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST_F(InputTest, ValuesAreFixedAtTheInputPhaseForTheWholeFrame) {
    // Input fed during a frame's Update shows from the next frame; nothing of the previous
    // frame is read once the next sample ran.
    auto& probe = world.CreateObject("Probe").AddComponent<Probe>();
    std::vector<ButtonFrame> seen;
    int frame = 0;
    // Captures locals by reference, so the world may be stepped only while they are in scope.
    probe.onUpdate = [&](Input& in) {
        ButtonFrame before = Read(in, "Jump");
        if (frame == 0) in.KeyDown(Key::Space);
        if (frame == 2) in.KeyUp(Key::Space);
        // Reading again after feeding an event must give the same flags, or components updated
        // later in the frame would see different input.
        EXPECT_EQ(Read(in, "Jump"), before) << "frame " << frame;
        seen.push_back(before);
        ++frame;
    };
    for (int i = 0; i < 5; ++i)
        Step();
    // The press fed in frame 0 shows in frame 1, and the release fed in frame 2 shows in frame 3.
    const std::vector<ButtonFrame> expected{{false, false, false},
                                            {true, true, false},
                                            {true, false, false},
                                            {false, false, true},
                                            {false, false, false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, TouchesReportTheirPhasesOncePerFrame) {
    input.TouchBegan(3, {10, 20});
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    // GetTouch takes an index, not a finger id. Finger 3 moves from (10, 20) to (15, 18), hence
    // the delta (5, -2).
    input.TouchMoved(3, {15, 18});
    input.TouchBegan(4, {300, 40});
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{5, -2}));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    input.TouchEnded(3, {16, 18});
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{16, 18}));
    // An ended touch is reported for one frame and then removed, which moves finger 4 down to
    // index 0.
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 4);
    // A touch that began and ended between two frames is seen as Began, then Ended.
    input.TouchBegan(5, {1, 1});
    input.TouchEnded(5, {2, 1});
    Step();
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(7).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, MouseAndUnknownNames) {
    input.MouseMove({640, 360});
    input.MouseButton(1, true);
    input.MouseButton(7, true);  // no such button: ignored
    Step();
    EXPECT_EQ(input.mousePosition(), (Vector2{640, 360}));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(7));

    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_FALSE(input.GetButton("Crouch"));
    // Repeated on purpose: three reads of two unknown names must log two errors, not three.
    EXPECT_FALSE(input.GetButton("Crouch"));
    int errors = 0;
    for (const LogEntry& e : world.log().Entries())
        errors += e.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 2);  // once per unknown name
    EXPECT_TRUE(world.log().Contains("Crouch"));

    // A button bound later works like the built-in ones.
    input.BindKey("Crouch", Key::S);
    input.KeyDown(Key::S);
    Step();
    EXPECT_TRUE(input.GetButtonDown("Crouch"));
    EXPECT_EQ(input.GetAxisRaw("Vertical"), -1);
}

}  // namespace
