#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/render/TextWrap.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using namespace Engine;

float FanArea(const std::vector<Vector2>& fan) {
    float area = 0;
    // Sums the triangles that share point 0. The rectangle 200 x 100 gives 10000 + 10000. Writing
    // i + 1 < size, not i < size - 1, keeps an empty fan from wrapping round to a huge count; with
    // fewer than three points the area is 0.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vector2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        // The absolute value makes the result independent of the winding, which differs between
        // fill directions.
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

TEST(FilledImage, ShowsTheFillAmountOfItsRectangle) {
    World world;
    GameObject& go = world.CreateObject("Bar");
    auto& image = go.AddComponent<Image>();
    image.type = Image::Type::Filled;
    const Rect r{0, 0, 200, 100};
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f}, {Image::FillMethod::Horizontal, 1, 0.3f},
        {Image::FillMethod::Vertical, 0, 0.25f},  {Image::FillMethod::Radial360, 0, 0.25f},
        {Image::FillMethod::Radial360, 2, 0.6f},  {Image::FillMethod::Radial360, 1, 1.0f},
        {Image::FillMethod::Radial180, 0, 0.5f},  {Image::FillMethod::Radial90, 0, 1.0f},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        // Radial fills go by angle: on a square that is also the share of the area.
        const bool radial =
            c.method != Image::FillMethod::Horizontal && c.method != Image::FillMethod::Vertical;
        const Rect shape = radial ? Rect{0, 0, 100, 100} : r;
        const float full = shape.width * shape.height;
        const auto fan = FilledShape(image, shape);
        // For example, 0.3 of the 200 x 100 rectangle must give 6000, within 200.
        EXPECT_NEAR(FanArea(fan), full * c.amount, full * 0.01f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
        for (const Vector2& p : fan) {
            EXPECT_GE(p.x, -1e-3);
            EXPECT_LE(p.x, 200 + 1e-3);
            EXPECT_GE(p.y, -1e-3);
            EXPECT_LE(p.y, 100 + 1e-3);
        }
    }
    image.SetFillAmount(0);
    EXPECT_TRUE(FilledShape(image, r).empty());

    // Horizontal from the right keeps the right edge; a quarter of a clockwise circle from
    // the bottom covers the lower-left quarter.
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillOrigin = 1;
    image.SetFillAmount(0.3f);
    // 0.3 of 200 is 60, so the part kept runs from 140 to 200.
    for (const Vector2& p : FilledShape(image, r))
        EXPECT_GE(p.x, 140 - 1e-3);
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillOrigin = 0;
    image.fillClockwise = true;
    // A quarter turn is 90 degrees and ends exactly on the horizontal axis, so the limits hold
    // although this rectangle is not square.
    image.SetFillAmount(0.25f);
    for (const Vector2& p : FilledShape(image, r)) {
        EXPECT_LE(p.x, 100 + 1e-3);
        EXPECT_LE(p.y, 50 + 1e-3);
    }
}

struct UiFixture : ::testing::Test {
    World world;
    GameObject* canvas = nullptr;
    void SetUp() override {
        world.Service<Application>().SetScreenSize(800, 600);
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();  // reference 800 x 600: one unit per pixel
    }
    // The position is the offset of the element's centre from its parent's centre. The world owns
    // the object returned.
    GameObject& Element(Transform& parent, Vector2 pos, Vector2 size, Color color) {
        GameObject& go = world.CreateObject("Element", &parent);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        go.AddComponent<Image>().color = color;
        return go;
    }
    UiDrawList Paint() {
        UiDrawList list;
        PaintUi(world, world.Service<Rendering>(), {800, 600}, list);
        return list;
    }
};

TEST_F(UiFixture, ImagesAreDrawnInTreeOrderAtTheirScreenRectanglesWithGroupAlpha) {
    GameObject& panel = Element(canvas->transform(), {0, 0}, {200, 100}, {1, 0, 0, 1});
    // Its centre is 50 right of the panel's, at x = 450, so with a width of 20 it starts at 440.
    GameObject& child = Element(panel.transform(), {50, 0}, {20, 20}, {0, 0, 1, 1});
    auto& group = panel.AddComponent<CanvasGroup>();
    // Set on the panel but applied to its child as well.
    group.alpha = 0.5f;
    UiDrawList list = Paint();
    ASSERT_EQ(list.vertices.size(), 8u);
    // The panel first (centred: 300..500 x 250..350), its child on top of it.
    EXPECT_FLOAT_EQ(list.vertices[0].position.x, 300);
    EXPECT_FLOAT_EQ(list.vertices[0].position.y, 250);
    EXPECT_FLOAT_EQ(list.vertices[2].position.x, 500);
    EXPECT_FLOAT_EQ(list.vertices[4].position.x, 440);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.vertices[4].color.b, 1);
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.5f);

    child.SetActive(false);
    EXPECT_EQ(Paint().vertices.size(), 4u);
    // At zero alpha the elements are left out altogether instead of being drawn transparent.
    group.alpha = 0;
    EXPECT_TRUE(Paint().empty());
}

TEST_F(UiFixture, HigherSortingOrderIsDrawnLastAndScaleFollowsTheScreen) {
    GameObject& top = world.CreateObject("Top");
    top.AddComponent<RectTransform>();
    auto& c = top.AddComponent<Canvas>();
    c.sortingOrder = 5;
    c.referenceResolution = {400, 300};  // two pixels per unit on 800 x 600
    // Created before the other canvas's image yet drawn after it, as the canvas's sorting order
    // decides.
    Element(top.transform(), {0, 0}, {10, 10}, {0, 1, 0, 1});
    Element(canvas->transform(), {0, 0}, {10, 10}, {1, 0, 0, 1});
    UiDrawList list = Paint();
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.r, 1);  // the lower canvas first
    EXPECT_FLOAT_EQ(list.vertices[4].color.g, 1);
    // 10 units at 800 / 400 = 2 pixels per unit are 20 pixels.
    EXPECT_FLOAT_EQ(list.vertices[6].position.x - list.vertices[4].position.x, 20);
}

TEST_F(UiFixture, ButtonsAreTintedWhenHoveredPressedOrNotInteractable) {
    GameObject& b = Element(canvas->transform(), {0, 0}, {100, 40}, {0.5f, 0.5f, 0.5f, 1});
    auto& button = b.AddComponent<Button>();
    button.targetGraphic = b.GetComponent<Image>();
    auto& events = world.Service<UIEventSystem>();
    EXPECT_FLOAT_EQ(Paint().vertices[0].color.r, 0.5f);
    // The middle of the screen, inside the button's 350..450 x 280..320.
    events.PointerMove({400, 300}, {800, 600});
    EXPECT_FLOAT_EQ(Paint().vertices[0].color.r, 0.6f) << "hovered: lighter";
    events.PointerDown({400, 300}, {800, 600});
    EXPECT_LT(Paint().vertices[0].color.r, 0.5f) << "pressed: darker";
    events.PointerUp({400, 300}, {800, 600});
    // Releasing leaves the pointer over the button, still hovered; it has to move away for the
    // plain colour to return.
    events.PointerMove({10, 10}, {800, 600});
    EXPECT_FLOAT_EQ(Paint().vertices[0].color.r, 0.5f);
    button.interactable = false;
    // Copied by value, because the painted list is gone at the end of the statement.
    const Color c = Paint().vertices[0].color;
    EXPECT_LT(c.r, 0.5f);
    EXPECT_LT(c.a, 1);
}

TEST_F(UiFixture, TextIsLaidOutInItsRectangleWithTheFontAtlasAndColourTags) {
    GameObject& go = world.CreateObject("Label", &canvas->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.sizeDelta = {300, 200};
    auto& text = go.AddComponent<Text>();
    text.fontSize = 20;
    text.text = "Hi <color=#FF0000>red</color>";
    UiDrawList list = Paint();
    // Without the font no glyphs are produced, so the test is skipped, not failed.
    if (list.empty()) GTEST_SKIP() << "DejaVuSans.ttf (fonts-dejavu-core) is not installed";
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_NE(list.batches[0].texture, nullptr);   // the glyph atlas
    ASSERT_EQ(list.vertices.size(), 5u * 4);       // H, i, r, e, d: tags and spaces draw nothing
    EXPECT_FLOAT_EQ(list.vertices[0].color.g, 1);  // white
    // Two glyphs of four vertices come first, so vertex 8 begins the "r", the first letter inside
    // the tag.
    EXPECT_FLOAT_EQ(list.vertices[8].color.g, 0);  // red
    EXPECT_FLOAT_EQ(list.vertices[8].color.r, 1);
    // Upper left alignment: inside the rectangle (250..550 x 200..400), near its top.
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.position.x, 249);
        EXPECT_LE(v.position.x, 551);
        EXPECT_GT(v.position.y, 360);
        EXPECT_LE(v.position.y, 401);
    }

    // A long text wraps into more lines inside the width.
    text.text = "one two three four five six seven eight nine ten eleven twelve";
    rt.sizeDelta = {120, 200};
    float lowest = 1e9f;
    // The loop keeps the whole temporary list alive because it binds directly to a member of it; a
    // getter returning a reference would not.
    for (const UiVertex& v : Paint().vertices) {
        EXPECT_LE(v.position.x, 400 + 60 + 1);
        lowest = std::min(lowest, v.position.y);
    }
    // The rectangle's top is at 400, so a glyph below 330 is more than 70 pixels down, well past a
    // first line of size 20.
    EXPECT_LT(lowest, 330);
}

// A label lays out a bounded number of characters, however long its text (a name from a
// damaged save): two million characters draw no more than the bound's glyphs.
TEST_F(UiFixture, ALabelLaysOutABoundedNumberOfCharacters) {
    GameObject& go = world.CreateObject("Label", &canvas->transform());
    go.AddComponent<RectTransform>().sizeDelta = {300, 60};
    auto& text = go.AddComponent<Text>();
    text.fontSize = 20;
    text.text = "ab";
    if (Paint().empty()) GTEST_SKIP() << "DejaVuSans.ttf (fonts-dejavu-core) is not installed";
    text.text.clear();
    for (int i = 0; i < 1'000'000; ++i)
        text.text += "\xc3\xbc ";  // two million characters, half of them drawn
    const UiDrawList list = Paint();
    EXPECT_EQ(list.vertices.size(), kMaxLaidOutCharacters / 2 * 4);
}

// A focused input field shows a caret after its text, blinking at its rate from the last edit on
// (shown first); without the focus there is none.
TEST_F(UiFixture, AFocusedInputFieldShowsABlinkingCaretAfterItsText) {
    GameObject& go = Element(canvas->transform(), {0, 0}, {300, 60}, {1, 1, 1, 1});
    auto& field = go.AddComponent<InputField>();
    field.caretBlinkRate = 0.5f;  // shown for a second, hidden for a second
    GameObject& label = world.CreateObject("Text", &go.transform());
    auto& rt = label.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    auto& text = label.AddComponent<Text>();
    text.fontSize = 20;
    text.alignment = TextAnchor::MiddleCenter;
    field.onValueChanged.AddListener([&](const std::string& v) { text.text = v; });
    field.SetText("Mi");
    const std::size_t unfocused = Paint().vertices.size();
    if (unfocused == 4) GTEST_SKIP() << "DejaVuSans.ttf (fonts-dejavu-core) is not installed";
    EXPECT_EQ(unfocused, 3u * 4);  // the box and two glyphs
    field.ActivateInputField();
    const UiDrawList shown = Paint();
    ASSERT_EQ(shown.vertices.size(), 4u * 4);
    // The caret stands right of the last glyph, inside the box.
    const float glyphRight = std::max(shown.vertices[9].position.x, shown.vertices[10].position.x);
    EXPECT_GE(shown.vertices[12].position.x, glyphRight);
    EXPECT_LT(shown.vertices[12].position.x, 550);
    for (int i = 0; i < 66; ++i)
        world.Step(1.0 / 60);
    EXPECT_EQ(Paint().vertices.size(), 3u * 4) << "the hidden half of the blink";
    field.Type("r");  // an edit shows it again at once
    EXPECT_EQ(Paint().vertices.size(), 5u * 4);
    field.caretBlinkRate = 0;  // steady
    for (int i = 0; i < 66; ++i)
        world.Step(1.0 / 60);
    EXPECT_EQ(Paint().vertices.size(), 5u * 4);
    field.SetText("");
    EXPECT_EQ(Paint().vertices.size(), 2u * 4) << "an empty field shows the caret alone";
    field.DeactivateInputField();
    EXPECT_EQ(Paint().vertices.size(), 4u);
}

}  // namespace
