// A screen laid out twice: its rectangles move between their landscape and upright places as
// the screen turns, the objects of one orientation show only in it, and a template's copies lay
// out their own rectangles.

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "menu/OrientationLayout.h"

namespace {

using namespace Quillomb;
using Engine::Vector2;
using Menu::OrientationLayout;
using Menu::RectPlacement;

class TwoLayouts : public ::testing::Test {
  protected:
    Engine::World world{1};
    void Screen(int w, int h) { world.Service<Engine::Application>().SetScreenSize(w, h); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
    // A row (template) with a label and a wide-only and an upright-only part.
    Engine::GameObject& Row() {
        Engine::GameObject& row = world.CreateTemplate("Row");
        row.AddComponent<Engine::RectTransform>().sizeDelta = {1400, 130};
        Engine::GameObject& label = world.CreateObject("Label", &row.transform());
        auto& rect = label.AddComponent<Engine::RectTransform>();
        rect.anchoredPosition = {300, 0};
        rect.sizeDelta = {400, 50};
        Engine::GameObject& wide = world.CreateObject("Wide", &row.transform());
        Engine::GameObject& tall = world.CreateObject("Tall", &row.transform());
        auto& layout = row.AddComponent<OrientationLayout>();
        layout.Add(*row.GetComponent<Engine::RectTransform>(),
                   RectPlacement::At({0.5f, 0.5f}, {}, {960, 240}));
        layout.Add(rect, RectPlacement::At({0, 1}, {140, -24}, {780, 54}, {0, 1}));
        layout.landscapeOnly.push_back(&wide);
        layout.portraitOnly.push_back(&tall);
        return row;
    }
    static Engine::RectTransform& RectOf(Engine::GameObject& go, const char* child) {
        return *go.transform().Find(child)->gameObject().GetComponent<Engine::RectTransform>();
    }
};

TEST_F(TwoLayouts, CopiesOfATemplateLayThemselvesOutAndFollowTheTurns) {
    Screen(450, 800);
    Engine::GameObject& row = Row();
    Engine::GameObject& a = world.Instantiate(row);
    Engine::GameObject& b = world.Instantiate(row);
    Frames(1);
    for (Engine::GameObject* copy : {&a, &b}) {
        EXPECT_EQ(copy->GetComponent<Engine::RectTransform>()->sizeDelta, (Vector2{960, 240}));
        const auto& label = RectOf(*copy, "Label");
        EXPECT_EQ(label.anchorMin, (Vector2{0, 1}));
        EXPECT_EQ(label.anchoredPosition, (Vector2{140, -24}));
        EXPECT_EQ(label.pivot, (Vector2{0, 1}));
        EXPECT_FALSE(copy->transform().Find("Wide")->gameObject().activeSelf());
        EXPECT_TRUE(copy->transform().Find("Tall")->gameObject().activeSelf());
    }
    EXPECT_EQ(RectOf(row, "Label").anchoredPosition, (Vector2{300, 0})) << "the template stays";

    // Turned wide: back to the places they were built at, within the refresh period.
    Screen(1280, 720);
    Frames(10);
    const auto& label = RectOf(a, "Label");
    EXPECT_EQ(a.GetComponent<Engine::RectTransform>()->sizeDelta, (Vector2{1400, 130}));
    EXPECT_EQ(label.anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(label.anchoredPosition, (Vector2{300, 0}));
    EXPECT_EQ(label.sizeDelta, (Vector2{400, 50}));
    EXPECT_TRUE(a.transform().Find("Wide")->gameObject().activeSelf());
    EXPECT_FALSE(a.transform().Find("Tall")->gameObject().activeSelf());
}

}  // namespace
