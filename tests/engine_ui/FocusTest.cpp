/*
 * Feeds pad and mouse input to UIFocus and checks which control holds the focus, what a press
 * reaches and whether the focus frame shows. Input changes are handed to Input and read when
 * World::Step runs a frame, so the tests pair a change with one or more steps. Buttons report a
 * click by writing their name into one shared string, and the focus is read back as the name of
 * the focused object, empty when there is none.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIFocus.h"

namespace {

using namespace Engine;

// A 800 x 600 screen with buttons laid out like a settings screen: a grid of rows of two.
class FocusTest : public ::testing::Test {
  protected:
    World world{3};
    Input& input = world.Service<Input>();
    UIFocus& focus = world.Service<UIFocus>();
    GameObject& canvasObject = world.CreateObject("Canvas");
    std::string clicked;

    FocusTest() {
        // Same size as the canvas's default reference, so the canvas scale is 1 and layout units
        // are screen pixels.
        world.Service<Application>().SetScreenSize(800, 600);
        canvasObject.AddComponent<Canvas>();
        input.PadConnectedNow();
    }

    // A button with its middle at (x, y) on the screen.
    Button& ButtonAt(const std::string& name, float x, float y, Transform* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : &canvasObject.transform());
        auto& rt = go.AddComponent<RectTransform>();
        // Both anchors sit on the parent's lower-left corner, so anchoredPosition counts from
        // there; the pivot keeps its default in the centre, which makes that position the button's
        // middle.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {100, 40};
        auto& image = go.AddComponent<Image>();
        auto& button = go.AddComponent<Button>();
        button.targetGraphic = &image;
        // The name is captured by value because the listener runs long after this call has
        // returned.
        button.onClick.AddListener([this, name] { clicked = name; });
        return button;
    }
    std::string Focused() const {
        return focus.focused() ? focus.focused()->gameObject().name : "";
    }
    // Real seconds in frames of 0.01 s.
    void Seconds(double s) {
        // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient that lands
        // just under a whole number does not lose a frame: 0.05 s gives 5 steps.
        for (int i = 0; i < static_cast<int>(s / 0.01 + 0.5); ++i)
            world.Step(0.01);
    }
    // A press of a pad button, seen in the next frame.
    void Tap(PadButton b) {
        input.PadButtonChanged(b, true);
        world.Step(0.02);
        // The release gets a frame of its own, so the next Tap starts from a button that is up and
        // counts as a new press, not as one still held.
        input.PadButtonChanged(b, false);
        world.Step(0.02);
    }
};

TEST_F(FocusTest, TheDpadMovesToTheNearestControlThatWayAndAPressesIt) {
    ButtonAt("TopLeft", 300, 400);
    ButtonAt("TopRight", 500, 400);
    ButtonAt("BottomLeft", 300, 300);
    ButtonAt("BottomRight", 500, 300);
    ButtonAt("Far", 500, 100);
    world.Step(0.02);
    EXPECT_EQ(Focused(), "") << "no focus before the pad is used";

    // The rows run in order, each from where the last one left the focus. y grows upwards, so down
    // from TopLeft (300, 400) is BottomLeft (300, 300). Nothing lies below Far (500, 100), so the
    // second press down there leaves the focus in place.
    struct Move {
        PadButton button;
        const char* then;
    };
    // The first press only shows the focus: on the first control in reading order.
    const Move moves[] = {
        {PadButton::DpadDown, "TopLeft"},      {PadButton::DpadDown, "BottomLeft"},
        {PadButton::DpadRight, "BottomRight"}, {PadButton::DpadDown, "Far"},
        {PadButton::DpadDown, "Far"},          {PadButton::DpadUp, "BottomRight"},
        {PadButton::DpadUp, "TopRight"},       {PadButton::DpadLeft, "TopLeft"}};
    for (const Move& m : moves) {
        Tap(m.button);
        EXPECT_EQ(Focused(), m.then)
            << "after a press of pad button " << static_cast<int>(m.button);
    }
    EXPECT_TRUE(focus.visible());
    Tap(PadButton::A);
    EXPECT_EQ(clicked, "TopLeft");

    // The mouse in use: the frame goes, the focus stays for the next press.
    input.KeyDown(Key::Mouse0);
    world.Step(0.02);
    EXPECT_FALSE(focus.visible());
    EXPECT_EQ(Focused(), "TopLeft");
}

TEST_F(FocusTest, CoveredHiddenAndDisabledControlsTakeNoFocus) {
    Button& under = ButtonAt("Under", 400, 300);
    ButtonAt("Other", 400, 200);
    // A window over the first button: its panel takes the pointer there.
    auto& panel = world.CreateObject("Window", &canvasObject.transform());
    auto& rt = panel.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {400, 300};
    // Covers x 250 to 550 and y 260 to 340: all of Under (y 280 to 320), while Other (y 180 to
    // 220) stays clear.
    rt.sizeDelta = {300, 80};
    panel.AddComponent<Image>();
    Button& start = ButtonAt("Start", 400, 300, &panel.transform());
    start.gameObject().AddComponent<UIFocusStart>();

    Tap(PadButton::DpadUp);
    EXPECT_EQ(Focused(), "Start") << "the marked control is the first focus";
    Tap(PadButton::DpadDown);
    EXPECT_EQ(Focused(), "Other");
    Tap(PadButton::DpadUp);
    EXPECT_EQ(Focused(), "Start") << "the covered button is passed over";
    EXPECT_NE(Focused(), under.gameObject().name);

    start.interactable = false;
    world.Step(0.02);
    EXPECT_NE(Focused(), "Start") << "a control that cannot be pressed loses the focus";
    // With the window gone nothing covers Under, so it can hold the focus given to it by hand and
    // take the press.
    panel.SetActive(false);
    focus.SetFocus(&under);
    Tap(PadButton::A);
    EXPECT_EQ(clicked, "Under");
}

TEST_F(FocusTest, HeldDirectionsRepeatAndTheStickMovesLikeTheDpad) {
    // The rows stand at y 500, 420, 340, 260 and 180. Row4 is not reached, so the stop at Row3
    // below comes from letting go of the stick and not from running out of rows.
    for (int i = 0; i < 5; ++i)
        ButtonAt("Row" + std::to_string(i), 400, 500 - 80.0f * static_cast<float>(i));
    Tap(PadButton::DpadDown);
    ASSERT_EQ(Focused(), "Row0");
    // Held down: one move at once, then one every repeat interval after the delay.
    input.PadAxisChanged(PadAxis::LeftY, -1);
    Seconds(0.01);
    EXPECT_EQ(Focused(), "Row1");
    // Brings the hold to 0.02 s short of the delay, so no repeat yet. The next 0.05 s pass the
    // delay by 0.03 s and give the first repeat; one interval more gives the second.
    Seconds(UIFocus::kRepeatDelay - 0.03);
    EXPECT_EQ(Focused(), "Row1");
    Seconds(0.05);
    EXPECT_EQ(Focused(), "Row2");
    Seconds(UIFocus::kRepeatInterval);
    EXPECT_EQ(Focused(), "Row3");
    input.PadAxisChanged(PadAxis::LeftY, 0);
    Seconds(1);
    EXPECT_EQ(Focused(), "Row3");
    // Not while disabled.
    focus.enabled = false;
    // Row2 lies above, so this press has a target; the disabled flag alone keeps the focus still.
    Tap(PadButton::DpadUp);
    EXPECT_EQ(Focused(), "Row3");
}

TEST_F(FocusTest, LeftAndRightMoveAFocusedSlidersValue) {
    auto& go = world.CreateObject("Volume", &canvasObject.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {400, 300};
    rt.sizeDelta = {200, 30};
    go.AddComponent<Image>();
    auto& slider = go.AddComponent<Slider>();
    slider.SetValue(0.5f);
    // Gives a press to the right somewhere to go, which shows that the slider uses the press
    // itself and keeps the focus. Each press is worth 0.1: 0.5 becomes 0.6, then two presses left
    // give 0.4.
    ButtonAt("Right", 700, 300);
    focus.SetFocus(&slider);
    Tap(PadButton::DpadRight);
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
    EXPECT_EQ(Focused(), "Volume");
    Tap(PadButton::DpadLeft);
    Tap(PadButton::DpadLeft);
    EXPECT_NEAR(slider.value(), 0.4f, 1e-5f);
}

}  // namespace
