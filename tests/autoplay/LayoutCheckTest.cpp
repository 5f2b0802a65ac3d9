// The layout checks of the walkthroughs: where a text's glyphs are drawn, texts reaching out of
// the window, and overlapping buttons a person could press.

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "autoplay/LayoutCheck.h"
#include "autoplay/WalkthroughScript.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace {

using namespace Quillomb::Autoplay;
using Engine::Rect;

// Every character 0.5 units wide at size 1, lines 1 unit high.
class HalfWidth : public FontMetrics {
  public:
    float Advance(char32_t) const override { return 0.5f; }
    float LineHeight() const override { return 1; }
};

TEST(LayoutCheck, ATextsExtentIsWhereItsWordsAreDrawn) {
    const HalfWidth m;
    const Rect box{0, 0, 100, 40};
    struct Case {
        const char* text;
        int alignment;  // TextAnchor: 0 upper left .. 8 lower right
        Rect extent;
    } cases[] = {
        {"abcd", 4, {40, 15, 20, 10}},                        // middle centre: 4 x 5 units, size 10
        {"abcd", 0, {0, 30, 20, 10}},                         // upper left
        {"abcd", 8, {80, 0, 20, 10}},                         // lower right
        {"abcd efgh ijkl mnop qrst", 4, {2.5f, 10, 95, 20}},  // wrapped at a space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Rect r = TextExtent(c.text, 10, c.alignment, box, m);
        EXPECT_FLOAT_EQ(r.x, c.extent.x);
        EXPECT_FLOAT_EQ(r.y, c.extent.y);
        EXPECT_FLOAT_EQ(r.width, c.extent.width);
        EXPECT_FLOAT_EQ(r.height, c.extent.height);
    }
    // A word longer than the box breaks into lines of the box's width, which run past its
    // lower edge.
    const Rect tall = TextExtent("abcdefghijklmnopqrstuvwxyz", 10, 0, {0, 0, 20, 40}, m);
    EXPECT_FLOAT_EQ(tall.width, 20);
    EXPECT_FLOAT_EQ(tall.y, -30);
}

class LayoutOnScreen : public ::testing::Test {
  protected:
    Engine::World world{1};
    Engine::GameObject* canvas = nullptr;
    const Engine::Vector2 screen{800, 600};

    void SetUp() override {
        world.EmplaceService<Engine::TextService>(
            world.log(), std::string(QUILLOMB_SOURCE_DIR) + "/content/locale");
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>().referenceResolution = {800, 600};
        canvas->AddComponent<Engine::RectTransform>();
    }
    Engine::GameObject& Ui(Engine::GameObject& parent, const char* name, Engine::Vector2 at,
                           Engine::Vector2 size) {
        Engine::GameObject& go = world.CreateObject(name, &parent.transform());
        auto& r = go.AddComponent<Engine::RectTransform>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return go;
    }
    Engine::Text& Label(const char* name, Engine::Vector2 at, Engine::Vector2 size,
                        const char* text) {
        auto& t = Ui(*canvas, name, at, size).AddComponent<Engine::Text>();
        t.text = text;
        t.fontSize = 20;
        t.alignment = Engine::TextAnchor::MiddleCenter;
        return t;
    }
    Engine::Button& ButtonAt(Engine::GameObject& parent, const char* name, Engine::Vector2 at) {
        Engine::GameObject& go = Ui(parent, name, at, {100, 40});
        auto& image = go.AddComponent<Engine::Image>();
        auto& b = go.AddComponent<Engine::Button>();
        b.targetGraphic = &image;
        return b;
    }
};

TEST_F(LayoutOnScreen, TextsWhoseWordsLeaveTheWindowAreNamed) {
    // A wide box with a short word in its middle: inside, though the box is not.
    Label("Wide", {-200, 100}, {1200, 40}, "Hi");
    EXPECT_TRUE(TextsOutsideTheScreen(world, screen).empty());
    Label("Cut", {760, 100}, {200, 40}, "Far right");
    const auto problems = TextsOutsideTheScreen(world, screen);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].what.find("\"Far right\" (Canvas/Cut)"), std::string::npos);
}

TEST_F(LayoutOnScreen, OnlyOverlappingButtonsAPersonCouldPressCount) {
    ButtonAt(*canvas, "A", {100, 100});
    ButtonAt(*canvas, "B", {300, 100});
    EXPECT_TRUE(OverlappingButtons(world, screen).empty());
    auto& c = ButtonAt(*canvas, "C", {150, 110});
    auto problems = OverlappingButtons(world, screen);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "buttons Canvas/A and Canvas/C overlap");
    c.interactable = false;
    EXPECT_TRUE(OverlappingButtons(world, screen).empty());
    c.interactable = true;
    // A window over both: neither can be pressed.
    Engine::GameObject& window = Ui(*canvas, "Window", {0, 0}, {800, 600});
    window.AddComponent<Engine::Image>();
    EXPECT_TRUE(OverlappingButtons(world, screen).empty());
    // Its own buttons count.
    ButtonAt(window, "Close", {320, 120});
    problems = OverlappingButtons(world, screen);
    EXPECT_TRUE(problems.empty());
    ButtonAt(window, "Ok", {350, 130});
    problems = OverlappingButtons(world, screen);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "buttons Canvas/Window/Close and Canvas/Window/Ok overlap");
}

// A withdrawn offer waits wholly beside the screen until it slides in: nobody sees or presses it
// there, so it is neither outside nor overlapping. Once it shows in part, it counts again.
TEST_F(LayoutOnScreen, ElementsParkedWhollyOffScreenAreNotOutsideNorPressable) {
    Engine::GameObject& offer = Ui(*canvas, "Offer", {-300, 100}, {260, 90});
    auto& label = Ui(offer, "Text", {0, 0}, {260, 90}).AddComponent<Engine::Text>();
    label.text = "Take the bonus";
    label.fontSize = 20;
    label.alignment = Engine::TextAnchor::MiddleLeft;
    ButtonAt(offer, "Take", {0, 0});
    ButtonAt(offer, "AlsoTake", {20, 10});
    EXPECT_TRUE(TextsOutsideTheScreen(world, screen).empty());
    EXPECT_TRUE(OverlappingButtons(world, screen).empty());
    offer.GetComponent<Engine::RectTransform>()->anchoredPosition = {-50, 100};
    ASSERT_EQ(TextsOutsideTheScreen(world, screen).size(), 1u);
    EXPECT_EQ(OverlappingButtons(world, screen).size(), 1u);
    EXPECT_NE(TextsOutsideTheScreen(world, screen)[0].what.find("Canvas/Offer/Text"),
              std::string::npos);
}

TEST(LayoutCheck, TheWalkthroughConditionsParse) {
    const auto parsed = ParseWalkthrough(
        "expect no text outside\nexpect no overlapping buttons\n"
        "expect no text \"outside\"\n");
    const auto* steps = std::get_if<std::vector<Step>>(&parsed);
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->size(), 3u);
    EXPECT_EQ((*steps)[0].condition.kind, Condition::Kind::NoTextOutside);
    EXPECT_EQ((*steps)[1].condition.kind, Condition::Kind::NoOverlappingButtons);
    EXPECT_EQ((*steps)[2].condition.kind, Condition::Kind::NoText);
    EXPECT_EQ((*steps)[2].condition.name, "outside");
}

}  // namespace
