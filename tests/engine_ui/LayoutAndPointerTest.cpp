/*
 * Checks where UI elements end up on an 800 x 600 screen and which of them the pointer, the mouse
 * hover and typed text reach. The layout tests compare computed rects with values worked out by
 * hand; the pointer tests send events to UIEventSystem and look at what the handlers and controls
 * did. Most calls take the point and the screen size directly, so no frame has to run: only the
 * test that destroys an object from its handler and the scene switch test step the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using namespace Engine;

constexpr Vector2 kScreen{800, 600};

// Allows 0.001 on each value, since the rects are the outcome of float arithmetic through anchors,
// pivots and scales.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class UiTest : public ::testing::Test {
  protected:
    World world;
    GameObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();  // 800 x 600 reference
    UIEventSystem& events = world.Service<UIEventSystem>();

    // An element with its lower-left corner at (x, y) of its parent and the given size.
    RectTransform& Element(const std::string& name, float x, float y, float w, float h,
                           Transform* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : &canvasObject.transform());
        auto& rt = go.AddComponent<RectTransform>();
        // With the anchors in one point, sizeDelta is the full size; with the pivot in the
        // element's own corner, anchoredPosition places that corner and not the middle.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return rt;
    }
    Image& ImageAt(const std::string& name, float x, float y, float w, float h,
                   Transform* parent = nullptr) {
        return Element(name, x, y, w, h, parent).gameObject().AddComponent<Image>();
    }
    // A miss gives an empty string, so a test can compare hits and misses in the same way without
    // handling null.
    std::string HitName(Vector2 p) {
        GameObject* go = events.Raycast(p, kScreen);
        return go ? go->name : "";
    }
};

TEST_F(UiTest, OffsetsAndStretchedAnchorsGiveTheRect) {
    auto& rt = canvasObject.AddComponent<RectTransform>();  // the canvas's own rect is ignored
    (void)rt;
    auto& go = world.CreateObject("stretch", &canvasObject.transform());
    auto& s = go.AddComponent<RectTransform>();
    s.anchorMin = {0, 0};
    s.anchorMax = {1, 1};
    // The anchors span the whole canvas, so the offsets move its corners: the lower-left goes to
    // (100, 100) and the upper-right from (800, 600) to (700, 400), which leaves 600 x 300.
    s.SetOffsetMin({100, 100});
    s.SetOffsetMax({-100, -200});
    ExpectRect(s.CanvasRect(kScreen), 100, 100, 600, 300);
    EXPECT_EQ(s.offsetMin(), (Vector2{100, 100}));
    EXPECT_EQ(s.offsetMax(), (Vector2{-100, -200}));

    // A centred child of fixed size, scaled about its pivot.
    auto& child = world.CreateObject("child", &go.transform()).AddComponent<RectTransform>();
    child.sizeDelta = {100, 50};
    child.anchoredPosition = {10, 0};
    // The parent's middle is (400, 250); 10 to the right puts the pivot at (410, 250), and half of
    // 100 x 50 taken off gives (360, 225). Doubling the scale keeps the pivot and doubles the
    // extent, so the corner moves to (310, 200).
    ExpectRect(child.CanvasRect(kScreen), 360, 225, 100, 50);
    child.SetLocalScale({2, 2, 1});
    ExpectRect(child.CanvasRect(kScreen), 310, 200, 200, 100);

    // Moving the pivot onto a canvas point, then reparenting without moving on screen.
    child.SetCanvasPosition({500, 500}, kScreen);
    // An element's local origin is its pivot, so mapping {0, 0} tells where the pivot lies on the
    // canvas whatever its size and scale.
    EXPECT_NEAR(child.LocalToCanvas(kScreen).Apply({0, 0}).x, 500, 1e-3f);
    auto& other = Element("other", 0, 0, 50, 50);
    // The new parent is a 50 x 50 box in the canvas corner, so the child's position relative to
    // its parent has to be worked out afresh for the pivot to stay at (500, 500).
    child.SetParentKeepingPlacement(&other.transform(), kScreen);
    EXPECT_EQ(child.transform().parent(), &other.transform());
    Vector2 pivot = child.LocalToCanvas(kScreen).Apply({0, 0});
    EXPECT_NEAR(pivot.x, 500, 1e-3f);
    EXPECT_NEAR(pivot.y, 500, 1e-3f);
}

TEST_F(UiTest, CanvasScalesWithTheScreen) {
    canvas.referenceResolution = {1920, 1080};
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // Match 0 takes the width ratio and 1 the height ratio: 1920 x 540 gives 1 and 0.5. In between
    // the blend is geometric: 3840 x 540 has the ratios 2 and 0.5, whose mean at 0.5 is 1, where a
    // plain average would give 1.25. A screen of no size falls back to 1 instead of a scale of 0.
    const Case cases[] = {{{960, 540}, 0, 0.5f},
                          {{1920, 540}, 0, 1},
                          {{1920, 540}, 1, 0.5f},
                          {{3840, 540}, 0.5f, 1},
                          {{0, 0}, 0, 1}};
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f);
    }
    canvas.matchWidthOrHeight = 0;
    // The canvas size is the screen divided by the scale: 960 / 0.5 = 1920 and 540 / 0.5 = 1080.
    EXPECT_EQ(canvas.CanvasSize({960, 540}), (Vector2{1920, 1080}));
}

TEST_F(UiTest, AspectRatioFitterResizesByItsMode) {
    auto& rt = Element("avatar", 0, 0, 100, 300);
    auto& fitter = rt.gameObject().AddComponent<AspectRatioFitter>();
    fitter.aspectRatio = 2;
    // The height of 300 stays and the width becomes 300 * 2 = 600. The next mode starts from that
    // width, and 600 / 2 is the height already there, so its result is the same size.
    fitter.aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
    fitter.Apply(kScreen);
    EXPECT_EQ(rt.sizeDelta, (Vector2{600, 300}));
    fitter.aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    fitter.Apply(kScreen);
    EXPECT_EQ(rt.sizeDelta, (Vector2{600, 300}));
    rt.pivot = {0.5f, 0.5f};  // the fit modes centre the rect on its pivot
    // Fitting an aspect of 2 into 800 x 600 is limited by the width: 800 x 400, with 100 left over
    // below and above. Enveloping must cover the height too: 1200 x 600, which sticks out by 200
    // on either side.
    fitter.aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    fitter.Apply(kScreen);
    ExpectRect(rt.CanvasRect(kScreen), 0, 100, 800, 400);
    fitter.aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    fitter.Apply(kScreen);
    ExpectRect(rt.CanvasRect(kScreen), -200, 0, 1200, 600);
}

TEST_F(UiTest, HitTestPicksTheTopmostRaycastTarget) {
    // The front image is a child inside back and is drawn over it; the third is a sibling that
    // overlaps back's upper-right corner. Each probe point below lies in a known set of these
    // three.
    auto& back = ImageAt("back", 0, 0, 400, 400);
    auto& front = ImageAt("front", 100, 100, 100, 100, &back.transform());
    ImageAt("later", 300, 300, 100, 100);
    EXPECT_EQ(HitName({150, 150}), "front");
    EXPECT_EQ(HitName({50, 50}), "back");
    EXPECT_EQ(HitName({350, 350}), "later");  // a later sibling of back's tree is on top
    EXPECT_EQ(HitName({700, 500}), "");

    front.raycastTarget = false;
    EXPECT_EQ(HitName({150, 150}), "back");
    front.raycastTarget = true;
    front.transform().SetAsFirstSibling();  // order among siblings of back: still its child
    EXPECT_EQ(HitName({150, 150}), "front");

    // The group sits on back but governs its children too: once it stops blocking raycasts,
    // neither front nor back is hit at a point that both cover.
    auto& group = back.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(HitName({150, 150}), "");
    group.blocksRaycasts = true;
    group.interactable = false;  // still hit: the control, not the raycast, refuses
    EXPECT_EQ(HitName({150, 150}), "front");

    front.transform().SetLocalScale({0, 0, 1});  // a button scaled to 0 is not there
    EXPECT_EQ(HitName({150, 150}), "back");
    front.transform().SetLocalScale({1, 1, 1});
    front.gameObject().SetActive(false);
    EXPECT_EQ(HitName({150, 150}), "back");
    // Switches off the Image alone while its object stays active, which is enough to take it out
    // of the hit test.
    back.SetEnabled(false);
    EXPECT_EQ(HitName({50, 50}), "");
}

TEST_F(UiTest, HigherCanvasAndRotationAreRespected) {
    ImageAt("low", 0, 0, 800, 600);
    auto& overlay = world.CreateObject("overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    // Spans y 250 to 270 at first. A quarter turn sends an offset (dx, dy) from the corner to
    // (-dy, dx), so afterwards it spans y 250 to 450: (400, 260) falls outside and (290, 300)
    // inside. The image named low fills the screen and is what a miss of the bar finds.
    auto& bar = ImageAt("bar", 300, 250, 200, 20, &overlay.transform());
    EXPECT_EQ(HitName({400, 260}), "bar");
    // Rotated a quarter turn about its lower-left corner, it covers x 280..300 instead.
    bar.rectTransform()->SetRotationZ(90);
    EXPECT_EQ(HitName({400, 260}), "low");
    EXPECT_EQ(HitName({290, 300}), "bar");
    // Deactivating the canvas object takes everything below it out of the hit test, though bar
    // itself was not touched.
    overlay.SetActive(false);
    EXPECT_EQ(HitName({290, 300}), "low");
}

// Records the pointer events it receives.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
  public:
    // The log is borrowed and must outlive the events sent to the probe. Several probes can share
    // one, which keeps the order of events across objects in a single list.
    explicit Probe(std::vector<std::string>* log) : log_(log) {}
    std::function<void()> onDown;
    void OnPointerDown(const PointerEventData&) override {
        // Noted before the hook runs, because the hook may destroy this object and the note needs
        // its name.
        Note("down");
        if (onDown) onDown();
    }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
    void OnDrag(const PointerEventData& d) override {
        // Records the horizontal movement alone, cut to a whole number, so a move of 195 to the
        // right reads "drag195".
        Note("drag" + std::to_string(static_cast<int>(d.delta.x)));
    }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }

  private:
    void Note(const std::string& what) { log_->push_back(name() + "." + what); }
    std::vector<std::string>* log_;
};

TEST_F(UiTest, PressReleaseClickAndDragReachTheNearestHandler) {
    std::vector<std::string> log;
    auto& a = ImageAt("a", 0, 0, 100, 100);
    a.gameObject().AddComponent<Probe>(&log);
    ImageAt("icon", 10, 10, 20, 20, &a.transform());  // no handler: its parent takes the events
    auto& b = ImageAt("b", 200, 0, 100, 100);
    b.gameObject().AddComponent<Probe>(&log);

    // The point lies on the icon, which has no handler of its own, so the whole tap has to be
    // passed up to its parent.
    events.Tap({15, 15}, kScreen);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up", "a.click"}));

    // Released over another object: the up still goes to the pressed one, no click.
    log.clear();
    events.PointerDown({50, 50}, kScreen);
    events.PointerMove({55, 50}, kScreen);  // below the drag threshold
    // Crosses the threshold, so the drag begins and its first movement follows at once. The delta
    // counts from the last pointer position, 250 - 55 = 195, and not from the press at 50. The
    // small move before it left no entry.
    events.PointerMove({250, 50}, kScreen);
    events.PointerMove({260, 50}, kScreen);
    events.PointerUp({260, 50}, kScreen);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.begin", "a.drag195", "a.drag10", "a.up",
                                             "a.end"}));
    events.PointerUp({260, 50}, kScreen);  // not down: nothing
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(UiTest, ButtonsClickThroughThePointerUnlessNotInteractable) {
    auto& image = ImageAt("button", 0, 0, 100, 100);
    auto& button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    events.Tap({50, 50}, kScreen);
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    events.Tap({50, 50}, kScreen);
    EXPECT_EQ(clicks, 1);
    // A press that the control refuses must not leave it in the pressed state either.
    EXPECT_FALSE(button.isPressed());
}

TEST_F(UiTest, TheMouseHoversTheControlUnderItAndTouchesDoNot) {
    auto& image = ImageAt("button", 0, 0, 100, 100);
    auto& button = image.gameObject().AddComponent<Button>();
    ImageAt("label", 10, 10, 50, 20, &image.transform());  // a child in front of it
    events.PointerMove({20, 15}, kScreen);
    EXPECT_EQ(events.hovered(), &button) << "hovering a child hovers its control";
    events.PointerMove({500, 500}, kScreen);
    EXPECT_EQ(events.hovered(), nullptr);
    // The pointer id marks this as a touch. The point is well inside the button, so the null
    // result comes from the id and not from the position.
    events.PointerMove({50, 50}, kScreen, 3);  // a finger
    EXPECT_EQ(events.hovered(), nullptr);
    // Puts the mouse back over the button without an id, so that PointerLeft has a hover to clear.
    events.PointerMove({50, 50}, kScreen);
    events.PointerLeft();
    EXPECT_EQ(events.hovered(), nullptr);
}

TEST_F(UiTest, AHandlerDestroyingItsObjectIsSafe) {
    std::vector<std::string> log;
    auto& a = ImageAt("a", 0, 0, 100, 100);
    auto& probe = a.gameObject().AddComponent<Probe>(&log);
    Ref<GameObject> ref(a.gameObject());
    probe.onDown = [&] { world.Destroy(*ref); };
    events.Tap({50, 50}, kScreen);
    // A tap is a down, an up and a click; the object is destroyed during the first, so the other
    // two must find no receiver.
    EXPECT_EQ(log, (std::vector<std::string>{"a.down"}));
    world.Step(0.1);
    EXPECT_EQ(HitName({50, 50}), "");
}

TEST_F(UiTest, TypingGoesToTheSelectedFocusedField) {
    auto& image = ImageAt("field", 0, 0, 200, 40);
    auto& field = image.gameObject().AddComponent<InputField>();
    std::vector<std::string> ended;
    // Collects each end of an edit in a list, so a second call for the same edit would show up as
    // an extra entry.
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    events.SendText("lost");  // nothing selected
    events.Tap({10, 10}, kScreen);
    EXPECT_TRUE(field.isFocused());
    events.SendText("Rex");
    events.SendBackspace();
    // The text sent before the tap had no field to go to and must not turn up here; "Rex" less one
    // character is what remains.
    EXPECT_EQ(field.text(), "Re");
    events.Tap({500, 500}, kScreen);  // pressing elsewhere ends the edit
    EXPECT_EQ(ended, (std::vector<std::string>{"Re"}));
    EXPECT_FALSE(field.isFocused());
}

TEST_F(UiTest, SliderFollowsThePointer) {
    auto& image = ImageAt("slider", 100, 0, 200, 20);
    auto& slider = image.gameObject().AddComponent<Slider>();
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    // The track runs from x 100 to 300, so 150 is a quarter of the way: 0.25 * 10 = 2.5 before
    // rounding to whole numbers.
    events.PointerDown({150, 10}, kScreen);
    EXPECT_FLOAT_EQ(slider.value(), 2);  // 2.5 rounds to even
    // Past the right end and outside the rect: the slider pressed first goes on following the
    // pointer, and its value stops at the maximum.
    events.PointerMove({400, 10}, kScreen);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    events.PointerUp({400, 10}, kScreen);
}

// A scene that arrives at the end of a frame is drawn and read by the window's next event
// pump before the next frame runs: its objects must have started by then. A quick click on
// a button wired on its first frame counts, and a cover that hides itself on its first frame is
// never drawn.
TEST(SceneSwitch, AClickInTheFirstFrameOfANewSceneReachesAButtonWiredOnItsFirstFrame) {
    // Does its work in Start and counts clicks, so a scene whose objects had not started yet would
    // show a visible cover and lose the click. The references are filled in by the scene's builder
    // before that.
    struct Wiring : Behaviour {
        Ref<Button> button;
        Ref<GameObject> cover;
        int clicks = 0;
        void Start() override {
            button->onClick.AddListener([this] { ++clicks; });
            cover->SetActive(false);
        }
    };
    // Requests the scene from inside a frame, so that the switch falls within the single Step
    // below.
    struct Loader : Behaviour {
        void Update() override { world().scenes().LoadScene("play"); }
    };
    World world;
    world.scenes().RegisterScene("menu", [](World&) {});
    world.scenes().RegisterScene("play", [](World& w) {
        GameObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto stretched = [&](const char* name) -> GameObject& {
            GameObject& go = w.CreateObject(name, &canvas.transform());
            auto& rt = go.AddComponent<RectTransform>();
            rt.anchorMin = {0, 0};
            rt.anchorMax = {1, 1};
            go.AddComponent<Image>();
            return go;
        };
        auto& wiring = w.CreateObject("Wiring").AddComponent<Wiring>();
        wiring.button = &stretched("Button").AddComponent<Button>();
        // Made after the button, so it lies on top of it over the whole screen. While it is
        // active, a tap in the middle cannot reach the button.
        wiring.cover = &stretched("Cover");
    });
    world.scenes().LoadScene("menu");
    world.CreateObject("Loader").AddComponent<Loader>();
    std::vector<bool> coverDrawn;
    world.AddFrameHook(FramePhase::Render, [&] {
        // Nothing is recorded until the new scene's object exists. One entry of false after one
        // Step therefore means that the new scene was rendered once in that step, with its cover
        // already hidden.
        if (auto* w = world.FindObjectOfType<Wiring>())
            coverDrawn.push_back(w->cover->activeSelf());
    });
    world.Step(1.0 / 60);
    ASSERT_EQ(world.scenes().activeSceneName(), "play");
    EXPECT_EQ(coverDrawn, std::vector<bool>{false});
    // The window's pump before the next frame: a tap where the button is.
    world.Service<UIEventSystem>().Tap({400, 300}, kScreen);
    EXPECT_EQ(world.FindObjectOfType<Wiring>()->clicks, 1);
}

}  // namespace
