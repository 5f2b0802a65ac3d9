/*
 * Checks the listener rules of UIEvent and then buttons, canvas groups, input fields and sliders,
 * driven directly through calls such as Click, Type and SetValue. The fixture places each control
 * under a canvas in a World of its own. Listeners record what they receive, and comparing the
 * whole record shows surplus notifications as well as missing ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectables.h"

namespace {

using namespace Engine;

// Registered by object and member function, so it has to outlive its registration with the event.
struct Listener {
    std::vector<std::string>* log;
    void Clicked() { log->push_back("member"); }
};

TEST(UIEvent, RemoveAllKeepsPersistentListenersAndRemovalIsByIdentity) {
    std::vector<std::string> log;
    UIEvent<> e;
    Listener l{&log};
    e.AddListener([&] { log.push_back("runtime1"); });
    e.AddPersistentListener([&] { log.push_back("persistent"); });
    auto token = e.AddListener([&] { log.push_back("runtime2"); });
    e.AddListener(&l, &Listener::Clicked);
    e.Invoke();
    // The persistent listener runs first although it was added second; the runtime ones follow in
    // the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"persistent", "runtime1", "runtime2", "member"}));

    log.clear();
    // Lambdas cannot be compared, so a runtime one is removed by its token. A member listener is
    // found again by its object and function.
    e.RemoveListener(token);
    e.RemoveListener(&l, &Listener::Clicked);
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"persistent", "runtime1"}));

    log.clear();
    e.RemoveAllListeners();
    e.AddListener([&] { log.push_back("after"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"persistent", "after"}));
    EXPECT_EQ(e.PersistentCount(), 1u);
    EXPECT_EQ(e.RuntimeCount(), 1u);
}

TEST(UIEvent, ListenersChangedDuringInvokeTakeEffectNextTime) {
    std::vector<std::string> log;
    UIEvent<> e;
    e.AddListener([&] {
        log.push_back("first");
        // Clears the list while one of its own listeners is running. The call in progress still
        // reaches "second", and what is added here waits for the next Invoke.
        e.RemoveAllListeners();
        e.AddListener([&] { log.push_back("added"); });
    });
    e.AddListener([&] { log.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(UIEvent, CopiesHaveNoListeners) {
    int calls = 0;
    UIEvent<> e;
    e.AddPersistentListener([&] { ++calls; });
    // Even persistent listeners stay behind, though RemoveAllListeners would spare them.
    UIEvent<> copy = e;
    copy.Invoke();
    EXPECT_EQ(calls, 0);
}

class ControlsTest : public ::testing::Test {
  protected:
    World world;
    // Initialised from world, which must therefore be declared first.
    GameObject& canvas = world.CreateObject("Canvas");
    void SetUp() override { canvas.AddComponent<Canvas>(); }
    // Gives the control's object a RectTransform and hangs it below the canvas unless a parent is
    // named, so a CanvasGroup on the canvas affects it.
    template <class T>
    T& Make(const std::string& name, Transform* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : &canvas.transform());
        go.AddComponent<RectTransform>();
        return go.AddComponent<T>();
    }
};

TEST_F(ControlsTest, ClickDoesNothingUnlessInteractableActiveAndEnabled) {
    auto& button = Make<Button>("b");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.Click();
    EXPECT_EQ(clicks, 1);

    // Each obstacle is lifted before the next is set up, so every click that follows is blocked by
    // one cause alone. The count at the end must still be 1.
    button.interactable = false;
    button.Click();
    button.interactable = true;

    auto& group = canvas.AddComponent<CanvasGroup>();
    group.interactable = false;
    button.Click();
    EXPECT_FALSE(button.IsInteractable());
    group.SetEnabled(false);  // a disabled group has no effect
    EXPECT_TRUE(button.IsInteractable());

    button.SetEnabled(false);
    button.Click();
    button.SetEnabled(true);
    button.gameObject().SetActive(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, GroupThatIgnoresParentsStopsInheritance) {
    auto& panel = world.CreateObject("panel", &canvas.transform());
    auto& outer = canvas.AddComponent<CanvasGroup>();
    outer.interactable = false;
    outer.alpha = 0.5f;
    auto& inner = panel.AddComponent<CanvasGroup>();
    inner.alpha = 0.5f;
    auto& button = Make<Button>("b", &panel.transform());
    EXPECT_FALSE(button.IsInteractable());
    // Alphas multiply along the parents: 0.5 * 0.5. Once the inner group ignores its parents, only
    // its own 0.5 is left.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button.gameObject()), 0.25f);
    inner.ignoreParentGroups = true;
    EXPECT_TRUE(button.IsInteractable());
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button.gameObject()), 0.5f);
}

TEST_F(ControlsTest, InputFieldEnforcesItsLimitOnEveryChange) {
    auto& field = Make<InputField>("name");
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    field.SetCharacterLimit(5);
    field.SetText("Player");
    // Six characters cut to the limit of five.
    EXPECT_EQ(field.text(), "Playe");
    field.SetText("Playe");  // unchanged: no event
    field.Backspace();
    field.Type("rXY");  // only 'r' fits
    // One event per real change: the repeated "Playe" and the rejected X and Y leave no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"Playe", "Play", "Playr"}));
    EXPECT_EQ(field.text(), "Playr");

    // Limits count characters, not bytes, and never split one.
    field.SetText("");
    // Five characters but ten bytes in UTF-8 (2 + 2 + 2 + 3 + 1), so a limit counted in bytes
    // would cut it.
    field.Type("äöü€x");
    EXPECT_EQ(field.text(), "äöü€x");
    // Lowering the limit trims the text already there and reports that as a change.
    field.SetCharacterLimit(3);
    EXPECT_EQ(field.text(), "äöü");
    EXPECT_EQ(changes.back(), "äöü");

    // Zero means no limit.
    field.SetCharacterLimit(0);
    field.SetText(std::string(300, 'a'));
    EXPECT_EQ(field.text().size(), 300u);

    // None of the edits so far has ended the editing; only Submit raises onEndEdit, and it takes
    // the focus away too.
    EXPECT_TRUE(ends.empty());
    field.ActivateInputField();
    field.Submit();
    EXPECT_EQ(ends, (std::vector<std::string>{std::string(300, 'a')}));
    EXPECT_FALSE(field.isFocused());
}

TEST_F(ControlsTest, TwentySixthCharacterCannotBeTyped) {
    auto& field = Make<InputField>("name");
    field.SetCharacterLimit(25);
    int changes = 0;
    field.onValueChanged.AddListener([&](const std::string&) { ++changes; });
    field.Type(std::string(25, 'n'));
    // Type adds one character at a time and raises an event for each.
    EXPECT_EQ(changes, 25);
    field.Type("z");
    EXPECT_EQ(field.text(), std::string(25, 'n'));
    EXPECT_EQ(changes, 25);
    field.interactable = false;
    // A field that is not interactable ignores Backspace.
    field.Backspace();
    EXPECT_EQ(field.text().size(), 25u);
}

TEST_F(ControlsTest, SliderClampsRoundsAndNotifiesOnChangeOnly) {
    auto& slider = Make<Slider>("s");
    slider.SetMinValue(0);
    slider.SetMaxValue(100);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    struct Case {
        float in;
        bool whole;
        float out;
    };
    // Ties round to the even number: 2.5 becomes 2 and 3.5 becomes 4. NaN ends up at 0, which is
    // also the minimum here, as it would otherwise slip through the range comparisons.
    const Case cases[] = {{50.4f, false, 50.4f},     {-3, false, 0},  {250, false, 100},
                          {std::nanf(""), false, 0}, {2.5f, true, 2}, {3.5f, true, 4},
                          {99.7f, true, 100}};
    for (const Case& c : cases) {
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.in);
        EXPECT_FLOAT_EQ(slider.value(), c.out) << c.in;
    }
    seen.clear();
    // The last case left the value at 100.
    slider.SetValue(100);  // unchanged
    EXPECT_TRUE(seen.empty());
    slider.SetMaxValue(40);  // the bound pulls the value in and says so
    EXPECT_EQ(seen, (std::vector<float>{40}));
    // Moves the value without an event, so seen keeps the single entry from the lowered maximum.
    // 10 of 40 gives the normalized 0.25.
    slider.SetValueWithoutNotify(10);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
