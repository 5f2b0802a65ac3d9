// How the walkthrough driver judges the newer conditions on a small screen of its own: counts
// and indices of same-named objects, remembered values with + and -, the text of an element and
// the least text size.

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "autoplay/ScreenReader.h"
#include "autoplay/WalkthroughDriver.h"
#include "autoplay/WalkthroughScript.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Quillomb::Autoplay;

// Members are destroyed in reverse order, so the driver goes before the stream and the world that
// were handed to it.
class DriverChecks : public ::testing::Test {
  protected:
    Engine::World world{1};
    Engine::GameObject* canvas = nullptr;
    std::ostringstream out;
    std::unique_ptr<WalkthroughDriver> driver;

    void SetUp() override {
        world.EmplaceService<Engine::TextService>(
            world.log(), std::string(QUILLOMB_SOURCE_DIR) + "/content/locale");
        world.Service<Engine::Application>().SetScreenSize(800, 600);
        canvas = &world.CreateObject("Canvas");
        // The same size as the screen, so one canvas unit is one pixel and a font size of 10 is
        // reported as 10.0 px.
        canvas->AddComponent<Engine::Canvas>().referenceResolution = {800, 600};
        canvas->AddComponent<Engine::RectTransform>();
        // Three rows named alike, each with two pips (the second row's second one hidden) and a
        // label.
        const char* names[] = {"Brask", "Mira", "Tove"};
        for (int i = 0; i < 3; ++i) {
            // The rows start at y = 400, 300 and 200 and are 80 high, so they leave gaps of 20 and
            // do not cover one another.
            Engine::GameObject& row = Ui(*canvas, "Row", {20, 400 - 100.0f * i}, {400, 80});
            Label(row, "Label", {0, 0}, {200, 80}, names[i], 20);
            for (int k = 0; k < 2; ++k) {
                Engine::GameObject& pip = Ui(row, "Pip", {220 + 30.0f * k, 30}, {20, 20});
                // Paths count from 1, so this one is Canvas/Row[2]/Pip[2]. It leaves six pips in
                // all, of which five are active.
                if (i == 1 && k == 1) pip.SetActive(false);
            }
        }
        // The list of steps is empty because the tests never run a script; they hand single
        // conditions to Evaluate.
        driver = std::make_unique<WalkthroughDriver>(world, std::vector<Step>{}, "t.walk", "", out);
    }
    // With anchors and pivot all at (0, 0), `at` is the distance from the parent's (0, 0) corner
    // to the element's own, and `size` is its full size whatever the parent's.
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
    // Returns the text itself, so that a test can go on to scale or move it.
    Engine::Text& Label(Engine::GameObject& parent, const char* name, Engine::Vector2 at,
                        Engine::Vector2 size, const char* text, int fontSize) {
        auto& t = Ui(parent, name, at, size).AddComponent<Engine::Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = Engine::TextAnchor::MiddleCenter;
        return t;
    }
    // The condition of `expect CONDITION`, judged now; `before` is a name kept earlier.
    WalkthroughDriver::Check When(const std::string& condition) {
        // The parser refuses a name that no earlier step keeps, hence the first line. That step is
        // only parsed, never run, so its 0 goes nowhere: the value of `before` is whatever the
        // test put into driver->remembered. The condition wanted is that of the last step.
        auto parsed = ParseWalkthrough("remember 0 as before\nexpect " + condition + "\n");
        if (const auto* e = std::get_if<ParseError>(&parsed)) {
            ADD_FAILURE() << condition << ": " << e->message;
            // An unreadable condition is recorded as a failure and yields a default Check, so the
            // remaining cases are still judged.
            return {};
        }
        return driver->Evaluate(std::get<std::vector<Step>>(parsed).back().condition);
    }
};

TEST_F(DriverChecks, CountsIndicesAndRememberedValues) {
    driver->remembered["before"] = 10;
    // With `before` at 10, "before - 7" is 3, the number of rows, and "before -4" adds the number
    // -4 to give 6. Subtracting the active pips from all pips gives 6 - 5 = 1, which is not 10;
    // the report then shows the result and both counts it came from. An index past the last object
    // makes a count 0, but makes `active` fail with a message that there is no such object.
    struct Case {
        const char* condition;
        bool holds;
        const char* seen;  // a part of what is reported when it does not hold
    } cases[] = {
        {"count Canvas/Row = 3", true, ""},
        {"count Canvas/Row/Pip = 6", true, ""},
        {"count active Canvas/Row/Pip = 5", true, ""},
        {"count active Canvas/Row[2]/Pip = 1", true, ""},
        {"count Canvas/Row[3]/Pip[2] = 1", true, ""},
        {"count Canvas/Row[4]/Pip = 0", true, ""},
        {"count Canvas/Row = 2", false, "count Canvas/Row is 3"},
        {"count Canvas/Row = before - 7", true, ""},
        {"before + 40 = 50", true, ""},
        {"before -4 = 6", true, ""},
        {"count Canvas/Row > before", false, "count Canvas/Row is 3, before is 10"},
        {"count Canvas/Row/Pip - count active Canvas/Row/Pip = before", false,
         "is 1 (count Canvas/Row/Pip is 6, count active Canvas/Row/Pip is 5)"},
        {"active Canvas/Row[2]/Pip[1]", true, ""},
        {"inactive Canvas/Row[2]/Pip[2]", true, ""},
        {"active Canvas/Row[2]/Pip[2]", false, "Canvas/Row[2]/Pip[2] is not active"},
        {"active Canvas/Row[2]/Pip[3]", false, "there is no object at Canvas/Row[2]/Pip[3]"},
    };
    for (const Case& c : cases) {
        const auto check = When(c.condition);
        EXPECT_EQ(check.holds, c.holds) << c.condition << ": " << check.seen;
        EXPECT_NE(check.seen.find(c.seen), std::string::npos) << c.condition << ": " << check.seen;
    }
    // A name that was never kept (the parser lets it through only after a remember step).
    driver->remembered.clear();
    // The condition still parses, thanks to the remember line that When puts in front; only the
    // judging finds no value.
    const auto missing = When("before = 0");
    EXPECT_FALSE(missing.holds);
    EXPECT_EQ(missing.seen, "before was not remembered");
}

TEST_F(DriverChecks, TheTextOfAnElementIsWhatItAndItsChildrenShow) {
    // Without `containing` the whole text must match. Several texts are joined by single spaces in
    // the order of the rows, which gives "Brask Mira Tove" for the canvas. The three ways of
    // having no text are told apart: an active pip shows none, the hidden pip is not shown, and a
    // ninth row does not exist.
    struct Case {
        const char* condition;
        bool holds;
        const char* seen;
    } cases[] = {
        {"text of Canvas/Row[2] \"Mira\"", true, ""},
        {"text of Canvas/Row[2]/Label \"Mira\"", true, ""},
        {"text of Canvas/Row[1] \"Mira\"", false, "the text of Canvas/Row[1] is \"Brask\""},
        {"text of Canvas/Row[3] containing \"ov\"", true, ""},
        {"text of Canvas/Row[3] containing \"Mi\"", false, "is \"Tove\""},
        {"text of Canvas \"Brask Mira Tove\"", true, ""},
        {"text of Canvas/Row[1]/Pip \"x\"", false, "Canvas/Row[1]/Pip shows no text"},
        {"text of Canvas/Row[9] \"x\"", false, "there is no object at Canvas/Row[9]"},
        {"text of Canvas/Row[2]/Pip[2] \"x\"", false, "is not shown"},
    };
    for (const Case& c : cases) {
        const auto check = When(c.condition);
        EXPECT_EQ(check.holds, c.holds) << c.condition << ": " << check.seen;
        EXPECT_NE(check.seen.find(c.seen), std::string::npos) << c.condition << ": " << check.seen;
    }
}

TEST_F(DriverChecks, OnlyTextsAPersonCanSeeMustBeLargeEnough) {
    // A text of exactly the limit passes: the row labels are 20 px tall, and further down the 10
    // px text passes a limit of 10.
    EXPECT_TRUE(When("no text smaller than 20 px").holds);
    Engine::Text& small = Label(*canvas, "Small", {500, 500}, {200, 40}, "tiny", 10);
    auto check = When("no text smaller than 12 px");
    EXPECT_FALSE(check.holds);
    EXPECT_EQ(check.seen, "text \"tiny\" (Canvas/Small) is 10.0 px tall");
    EXPECT_TRUE(When("no text smaller than 10 px").holds);
    // Its size on screen counts: scaled up twice, it is 20 pixels tall.
    small.gameObject().transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(When("no text smaller than 20 px").holds);
    // Back to 10 px, so that from here on only its place and what covers it decide the outcome.
    small.gameObject().transform().SetLocalScale({1, 1, 1});
    // Parked wholly beside the window, it is not seen.
    small.rectTransform()->anchoredPosition = {900, 500};
    // At x = 900 its left edge already lies past the 800 px wide screen.
    EXPECT_TRUE(When("no text smaller than 12 px").holds);
    // Partly inside, it is.
    small.rectTransform()->anchoredPosition = {700, 500};
    // It now spans x = 700 to 900, so half of it is on the screen, and that is enough to be
    // judged.
    EXPECT_FALSE(When("no text smaller than 12 px").holds);
    // Under a window, it cannot be read.
    Engine::GameObject& window = Ui(*canvas, "Window", {0, 0}, {800, 600});
    // The window fills the screen and is made after the rows and the small text, so it is drawn
    // over them. The image does the covering; a bare rectangle draws nothing.
    window.AddComponent<Engine::Image>();
    check = When("no text smaller than 12 px");
    EXPECT_TRUE(check.holds) << check.seen;
    // The window's own texts are seen.
    Label(window, "Note", {100, 100}, {200, 40}, "fine print", 8);
    // The note is a child of the window and so lies above its image. The report must name it and
    // not the 10 px text, which is too small as well but still covered.
    check = When("no text smaller than 12 px");
    EXPECT_FALSE(check.holds);
    EXPECT_EQ(check.seen, "text \"fine print\" (Canvas/Window/Note) is 8.0 px tall");
}

// Two roots share the name Panel and differ only in their child, so the child that is found tells
// which root was searched.
TEST(ScreenReader, IndexedRootsCountInTheOrderTheyWereMade) {
    Engine::World world{1};
    for (const char* label : {"first", "second"}) {
        Engine::GameObject& root = world.CreateObject("Panel");
        root.AddComponent<Engine::RectTransform>();
        world.CreateObject(label, &root.transform()).AddComponent<Engine::RectTransform>();
    }
    EXPECT_EQ(FindByPath(world, "Panel[2]/second")->name, "second");
    // An index ties the search to that one root: it does not go on to the second Panel, which does
    // have such a child.
    EXPECT_EQ(FindByPath(world, "Panel[1]/second"), nullptr);
    // Without an index, the first root that has the whole path.
    EXPECT_EQ(FindByPath(world, "Panel/second")->name, "second");
    EXPECT_EQ(FindAllByPath(world, "Panel").size(), 2u);
    // Indices start at 1, so 0 matches nothing; it does not stand for the first root or for any
    // root.
    EXPECT_EQ(FindByPath(world, "Panel[0]"), nullptr);
}

}  // namespace
