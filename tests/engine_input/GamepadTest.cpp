/*
 * Feeds raw pad, key, mouse and touch events into a World's Input and checks the virtual axes,
 * buttons and events that come out. Raw events are given between steps, and the virtual state is
 * read after Step, which makes them visible as one frame. Much of what is checked depends on that
 * order, such as a press and release within one frame. State carries over inside a test, so later
 * expectations build on keys and sticks left as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using namespace Engine;

struct GamepadTest : ::testing::Test {
    World world{5};
    // Must stay declared after world, since members are initialised in order and this one refers
    // into it.
    Input& input = world.Service<Input>();
    void Step() { world.Step(0.02); }
};

TEST_F(GamepadTest, SticksHaveADeadZoneAndTheLargerSourceWins) {
    struct Case {
        float stick;
        float read;
    };
    // The values fit a dead zone of 0.2 with the rest stretched back to full range: (0.6 - 0.2) /
    // 0.8 = 0.5. Without the stretch the axis would jump at the edge. Input beyond 1 is clamped,
    // and NaN reads as 0.
    const Case cases[] = {{0.1f, 0},      {-0.2f, 0},   {0.6f, 0.5f},
                          {-1.0f, -1.0f}, {1.5f, 1.0f}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        input.PadAxisChanged(PadAxis::LeftX, c.stick);
        Step();
        EXPECT_NEAR(input.GetAxisRaw("Horizontal"), c.read, 1e-5f) << "stick " << c.stick;
        EXPECT_NEAR(input.GetPadAxis(PadAxis::LeftX), c.read, 1e-5f);
    }
    // Up is positive on the stick and forward on the axis; a held key beats a small deflection.
    input.PadAxisChanged(PadAxis::LeftY, 0.6f);
    // The stick reads 0.5 forward and the key -1, so the key wins by magnitude and the two are not
    // added.
    input.KeyDown(Key::S);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), -1);
    input.KeyUp(Key::S);
    Step();
    // No new stick event was sent: the last deflection is remembered and shows again once the key
    // is up.
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), 0.5f, 1e-5f);
    input.PadAxisChanged(PadAxis::RightX, 1);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxis("Look Horizontal"), 1);
}

TEST_F(GamepadTest, PadButtonsDriveTheVirtualButtonsAndAQuickPressIsNotLost) {
    struct Case {
        PadButton pad;
        const char* button;
    };
    // X drives both Fire1 and Attack1. Each round ends with the button up, so using X again starts
    // clean.
    const Case cases[] = {{PadButton::A, "Jump"},
                          {PadButton::X, "Fire1"},
                          {PadButton::X, "Attack1"},
                          {PadButton::RightTrigger, "Shift"},
                          {PadButton::Start, "Pause"}};
    for (const Case& c : cases) {
        // Down and up between two samples: held (and down) for one frame, then up.
        input.PadButtonChanged(c.pad, true);
        input.PadButtonChanged(c.pad, false);
        Step();
        EXPECT_TRUE(input.GetButtonDown(c.button)) << c.button;
        // No event arrives before this step. The release received together with the press appears
        // only now, so a game that looks once a frame sees both edges.
        Step();
        EXPECT_FALSE(input.GetButton(c.button)) << c.button;
        EXPECT_TRUE(input.GetButtonUp(c.button)) << c.button;
    }
    input.BindPadButton("Flying", PadButton::Y);
    input.PadButtonChanged(PadButton::Y, true);
    Step();
    EXPECT_TRUE(input.GetButton("Flying"));
}

TEST_F(GamepadTest, LosingAPadLetsEverythingGoAndTellsWhetherItWasInUse) {
    // Collects the argument of each disconnect event in order, so both the number of events and
    // their values are checked.
    std::vector<bool> lost;
    int connected = 0;
    input.PadConnected.Add([&] { ++connected; });
    input.PadDisconnected.Add([&](bool inUse) { lost.push_back(inUse); });
    input.PadConnectedNow();
    input.PadConnectedNow();
    input.PadButtonChanged(PadButton::A, true);
    input.PadAxisChanged(PadAxis::LeftY, 1);
    Step();
    // Connecting a second pad raises the event again, although one is already present.
    EXPECT_EQ(connected, 2);
    EXPECT_TRUE(input.padConnected());
    ASSERT_TRUE(input.GetButton("Jump"));

    // One of two goes: nothing it held stays held.
    input.PadDisconnectedNow(false, true);
    Step();
    // The first argument of PadDisconnectedNow reaches the listeners, and the second is what
    // padConnected() tells afterwards. Jump is let go even though the pad lost was reported as not
    // in use.
    EXPECT_EQ(lost, std::vector<bool>{false});
    EXPECT_TRUE(input.padConnected());
    EXPECT_FALSE(input.GetButton("Jump"));
    input.PadButtonChanged(PadButton::A, true);
    Step();
    EXPECT_TRUE(input.GetButton("Jump"));
    input.PadDisconnectedNow(true, false);
    Step();
    EXPECT_EQ(lost, (std::vector<bool>{false, true}));
    EXPECT_FALSE(input.padConnected());
    EXPECT_FALSE(input.GetButton("Jump"));
    // The stick was pushed to 1 and never sent back, so this zero comes from the disconnect
    // itself.
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0);
}

TEST_F(GamepadTest, TheDeviceInUseFollowsTheLastOneUsed) {
    std::vector<InputDevice> changes;
    input.DeviceChanged.Add([&](InputDevice d) { changes.push_back(d); });
    // The action is a plain function pointer, so the lambdas cannot capture and get the input as a
    // parameter.
    struct Case {
        const char* what;
        void (*use)(Input&);
        InputDevice device;
    };
    // The order matters, as each row starts from the device the one before it left. A stick at 0.3
    // is already outside the dead zone, yet it must not take over from the keyboard; 0.9 does.
    const Case cases[] = {
        {"pad button", [](Input& i) { i.PadButtonChanged(PadButton::B, true); }, InputDevice::Pad},
        {"key", [](Input& i) { i.KeyDown(Key::W); }, InputDevice::KeyboardMouse},
        {"a stick at rest", [](Input& i) { i.PadAxisChanged(PadAxis::LeftX, 0.3f); },
         InputDevice::KeyboardMouse},
        {"a stick pushed", [](Input& i) { i.PadAxisChanged(PadAxis::LeftX, 0.9f); },
         InputDevice::Pad},
        {"touch",
         [](Input& i) {
             i.TouchBegan(1, {10, 10});
         },
         InputDevice::Touch},
        {"mouse button", [](Input& i) { i.MouseButton(1, true); }, InputDevice::KeyboardMouse},
        {"scripted button", [](Input& i) { i.PressButton("Jump"); }, InputDevice::KeyboardMouse},
    };
    for (const Case& c : cases) {
        c.use(input);
        Step();
        EXPECT_EQ(input.device(), c.device) << c.what;
    }
    // Seven actions give five changes: the resting stick and the scripted button leave the device
    // as it was, and no event is raised for that.
    EXPECT_EQ(changes, (std::vector<InputDevice>{InputDevice::Pad, InputDevice::KeyboardMouse,
                                                 InputDevice::Pad, InputDevice::Touch,
                                                 InputDevice::KeyboardMouse}));
}

TEST_F(GamepadTest, KeysHaveStableNamesAndRebindingReplacesTheKeys) {
    // Key::Count is the end of the range and not a key. The round trip also fails if two keys
    // share a name, because one of them would come back as the other.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_FALSE(KeyLabel(key).empty());
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    // The same end value stands for an unknown name, so callers must test for it before using the
    // result.
    EXPECT_EQ(KeyFromName("nokey"), Key::Count);

    input.SetKeys("Jump", {Key::K});
    input.SetAxisKeys("Vertical", true, {Key::I, Key::UpArrow});
    input.KeyDown(Key::Space);
    input.KeyDown(Key::I);
    Step();
    EXPECT_FALSE(input.GetButton("Jump")) << "Space is no longer jump's";
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
    // Space has been down since before the last step, so this press edge can only come from K.
    input.KeyDown(Key::K);
    Step();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_EQ(input.KeysOf("Jump"), std::vector<Key>{Key::K});
    EXPECT_EQ(input.AxisKeysOf("Vertical", true), (std::vector<Key>{Key::I, Key::UpArrow}));
}

TEST_F(GamepadTest, RumbleRequestsAreTakenOnceAndClamped) {
    Input::RumbleRequest r;
    EXPECT_FALSE(input.TakeRumble(r));
    // Strengths are limited to the range 0 to 1, so 2 becomes 1 and -1 becomes 0, while the time
    // passes unchanged.
    input.Rumble(2, -1, 0.3f);
    ASSERT_TRUE(input.TakeRumble(r));
    EXPECT_FLOAT_EQ(r.low, 1);
    EXPECT_FLOAT_EQ(r.high, 0);
    EXPECT_FLOAT_EQ(r.seconds, 0.3f);
    // Taking a request removes it, so the same rumble is not started twice.
    EXPECT_FALSE(input.TakeRumble(r));
    input.Rumble(1, 1, 0);
    EXPECT_FALSE(input.TakeRumble(r)) << "a rumble of no time is none";
}

}  // namespace
