// Sliced images and the looks of themed controls, as the UI painter draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using namespace Engine;

SpritePtr SlicedSprite(float border) {
    auto sprite = std::make_shared<Sprite>("frame", std::make_shared<Texture2D>("frame", 96, 96));
    sprite->SetBorder({border, border, border, border});
    return sprite;
}

// Corners keep their size, edges stretch along their side only, the middle both ways; each
// piece shows its own part of the sprite.
TEST(SlicedImage, CornersKeepTheirSizeAndEdgesStretch) {
    const SpritePtr sprite = SlicedSprite(32);
    Image image;
    image.type = Image::Type::Sliced;
    const std::vector<SliceQuad> quads = SlicedQuads(image, *sprite, {0, 0, 400, 200});
    ASSERT_EQ(quads.size(), 9u);
    // From the lower left, row by row.
    const SliceQuad& lowerLeft = quads[0];
    EXPECT_EQ(lowerLeft.rect, (Rect{0, 0, 32, 32}));
    EXPECT_EQ(lowerLeft.uv, (Rect{0, 64, 32, 32})) << "the sprite's bottom rows";
    const SliceQuad& middle = quads[4];
    EXPECT_EQ(middle.rect, (Rect{32, 32, 336, 136}));
    EXPECT_EQ(middle.uv, (Rect{32, 32, 32, 32}));
    const SliceQuad& upperRight = quads[8];
    EXPECT_EQ(upperRight.rect, (Rect{368, 168, 32, 32}));
    EXPECT_EQ(upperRight.uv, (Rect{64, 0, 32, 32})) << "the sprite's top rows";

    // Twice the scale: corners twice as large.
    image.borderScale = 2;
    EXPECT_EQ(SlicedQuads(image, *sprite, {0, 0, 400, 200})[0].rect, (Rect{0, 0, 64, 64}));
}

// A rectangle narrower than two corners shrinks them to fit, with no middle column left,
// and never draws outside itself.
TEST(SlicedImage, CornersShrinkToFitASmallRectangle) {
    const SpritePtr sprite = SlicedSprite(32);
    Image image;
    image.type = Image::Type::Sliced;
    const Rect r{10, 0, 40, 200};
    const std::vector<SliceQuad> quads = SlicedQuads(image, *sprite, r);
    ASSERT_EQ(quads.size(), 6u);
    for (const SliceQuad& q : quads) {
        EXPECT_GE(q.rect.x, r.x);
        EXPECT_LE(q.rect.x + q.rect.width, r.x + r.width + 1e-4f);
        EXPECT_FLOAT_EQ(q.rect.width, 20);
    }
    EXPECT_TRUE(SlicedQuads(image, *sprite, {0, 0, 0, 10}).empty());
}

struct LookFixture : ::testing::Test {
    World world;
    GameObject* canvas = nullptr;
    Button* button = nullptr;
    Image* panel = nullptr;
    Image* icon = nullptr;
    SelectableLook look;

    void SetUp() override {
        world.Service<Application>().SetScreenSize(800, 600);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();  // one unit a pixel
        world.Service<Rendering>().AddSprite(SlicedSprite(24));
        GameObject& go = world.CreateObject("Button", &canvas->transform());
        go.AddComponent<RectTransform>().sizeDelta = {200, 80};
        panel = &go.AddComponent<Image>();
        panel->sprite = "frame";
        panel->type = Image::Type::Sliced;
        button = &go.AddComponent<Button>();
        button->targetGraphic = panel;
        GameObject& child = world.CreateObject("Icon", &go.transform());
        child.AddComponent<RectTransform>().sizeDelta = {40, 40};
        icon = &child.AddComponent<Image>();
        icon->color = {1, 0.8f, 0.2f, 1};  // a gold icon
        look.normal = {0.2f, 0.4f, 0.2f, 1};
        look.highlighted = {0.3f, 0.5f, 0.3f, 1};
        look.pressed = {0.1f, 0.2f, 0.1f, 1};
        look.disabled = {0.3f, 0.3f, 0.3f, 0.8f};
        look.contentHighlight = {1, 1, 1, 0.5f};
        look.contentPressed = {0.8f, 0.8f, 0.8f, 1};
        look.contentDisabled = {0.6f, 0.6f, 0.6f, 0.7f};
        look.pressedOffset = 5;
        button->look = look;
    }
    UiDrawList Paint() {
        UiDrawList list;
        PaintUi(world, world.Service<Rendering>(), {800, 600}, list);
        return list;
    }
    // The panel is the nine pieces first; the icon's quad follows.
    static UiVertex PanelVertex(const UiDrawList& l) { return l.vertices[0]; }
    static UiVertex IconVertex(const UiDrawList& l) { return l.vertices[9 * 4]; }
};

TEST_F(LookFixture, ASlicedPanelIsDrawnInNinePieces) {
    const UiDrawList list = Paint();
    ASSERT_EQ(list.vertices.size(), 10u * 4);
    // The lower-left corner: 24 units at the button's corner (300, 260).
    EXPECT_FLOAT_EQ(list.vertices[0].position.x, 300);
    EXPECT_FLOAT_EQ(list.vertices[0].position.y, 260);
    EXPECT_FLOAT_EQ(list.vertices[2].position.x, 324);
    EXPECT_FLOAT_EQ(list.vertices[2].position.y, 284);
}

// Each state shows on the panel and on the content: lit when hovered, sunk and darker when
// pressed, grey and faded when not interactable, the icon's own colour otherwise.
TEST_F(LookFixture, AThemedControlsStateShowsOnItsPanelAndItsContent) {
    auto& events = world.Service<UIEventSystem>();
    UiDrawList normal = Paint();
    EXPECT_EQ(PanelVertex(normal).color, look.normal);
    panel->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(PanelVertex(Paint()).color.a, 0.5f) << "the panel's own alpha still counts";
    panel->SetAlpha(1);
    EXPECT_EQ(IconVertex(normal).color, icon->color);

    events.PointerMove({400, 300}, {800, 600});
    UiDrawList hovered = Paint();
    EXPECT_EQ(PanelVertex(hovered).color, look.highlighted);
    EXPECT_FLOAT_EQ(IconVertex(hovered).color.b, 0.6f) << "halfway toward white";

    events.PointerDown({400, 300}, {800, 600});
    UiDrawList pressed = Paint();
    EXPECT_EQ(PanelVertex(pressed).color, look.pressed);
    EXPECT_FLOAT_EQ(IconVertex(pressed).color.r, 0.8f);
    EXPECT_FLOAT_EQ(IconVertex(pressed).position.y, IconVertex(normal).position.y - 5)
        << "the icon sinks";
    EXPECT_FLOAT_EQ(PanelVertex(pressed).position.y, PanelVertex(normal).position.y)
        << "the panel stays";
    events.PointerUp({400, 300}, {800, 600});
    events.PointerMove({10, 10}, {800, 600});

    button->interactable = false;
    UiDrawList disabled = Paint();
    EXPECT_EQ(PanelVertex(disabled).color, look.disabled);
    const Color grey = IconVertex(disabled).color;
    EXPECT_FLOAT_EQ(grey.r, grey.g) << "grey, not gold";
    EXPECT_FLOAT_EQ(grey.g, grey.b);
    EXPECT_LT(grey.r, 0.6f);
    EXPECT_FLOAT_EQ(grey.a, 0.7f);
}

// A control without a look keeps its content as it is in every state.
TEST_F(LookFixture, WithoutALookOnlyThePanelIsTinted) {
    button->look.reset();
    panel->color = {0.5f, 0.5f, 0.5f, 1};
    button->interactable = false;
    const UiDrawList list = Paint();
    EXPECT_LT(PanelVertex(list).color.a, 1);
    EXPECT_EQ(IconVertex(list).color, icon->color);
}

}  // namespace
