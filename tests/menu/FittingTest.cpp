// Orientation fitting: the fitters' orientation classes and refresh rates, their layouts, the
// built game scene laid out anew on a portrait-to-landscape switch, the fitted windows, and the
// browser-only screens with the platform injected.

#include <gtest/gtest.h>

#include <string>

#include "GameSceneFixture.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Settings.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "family/FamilyMenuFitter.h"
#include "menu/CameraDistances.h"
#include "menu/CameraFitter.h"
#include "menu/CustomizationMenuFitter.h"
#include "menu/FitInsideScreen.h"
#include "menu/HudMenuFitter.h"
#include "menu/QuestGUIMenuFitter.h"
#include "menu/WebGLGUI.h"
#include "menu/WebGLRotateScreen.h"

namespace {

using namespace Quillomb;
using Engine::Vector2;
using Menu::MenuFitter;

// Counts its layouts.
class CountingFitter : public MenuFitter {
  public:
    // The counters rise once per layout call, so they show repeated layouts as well as missing
    // ones. The frequency is the number of frames between two looks at the screen.
    int portrait = 0, landscape = 0, frequency = 10;
    // Reads the field on each call, so a test can change the period of a fitter that is already
    // running.
    int GetRefreshFrequency() const override { return frequency; }
    void FitMenuToPortrait() override { ++portrait; }
    void FitMenuToLandscape() override { ++landscape; }
};

// A bare world without a scene. Tests set the screen size before they add or activate a fitter,
// because enabling it lays it out at once for the size it finds.
class Fitting : public ::testing::Test {
  protected:
    Engine::World world{1};
    // Changes the size without running a frame, so a running fitter learns of it only at a later
    // check.
    void Screen(int w, int h) { world.Service<Engine::Application>().SetScreenSize(w, h); }
    // One step is one frame as the fitters count them, so refresh periods can be passed here
    // directly.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
};

TEST_F(Fitting, TheOrientationClassFollowsTheRatioWithTheThresholdInPortrait) {
    struct Case {
        // The limit is a width of 1.2 times the height, and the limit itself counts as portrait:
        // 1200 / 1000 = 1.2 is portrait, 1201 / 1000 = 1.201 is landscape. A slightly wide screen
        // therefore still gets the portrait layout.
        int w, h;
        bool portrait;
    } cases[] = {{1920, 1080, false}, {1080, 1920, true}, {1200, 1000, true}, {1201, 1000, false}};
    for (const Case& c : cases) {
        Screen(c.w, c.h);
        // A new fitter for each size, added after the size is set. No frame is run, so its single
        // layout can only come from being enabled.
        auto& f = world.CreateObject("F").AddComponent<CountingFitter>();
        ASSERT_TRUE(f.IsInPortraitMode().has_value());
        EXPECT_EQ(*f.IsInPortraitMode(), c.portrait) << c.w << " x " << c.h;
        EXPECT_EQ(f.portrait + f.landscape, 1) << "an enabling applies one layout";
        // The static query needs no fitter and must agree with what the fitter itself found.
        EXPECT_EQ(MenuFitter::IsInLandscape(world), !c.portrait);
    }
}

// Each fitter re-lays its screen within its refresh period after a turn, once per change.
TEST_F(Fitting, ATurnIsAppliedWithinTheRefreshPeriodAndOnlyOnce) {
    // These are the periods the game's own fitters return, checked at the end of this test.
    for (int frequency : {10, 31, 73}) {
        SCOPED_TRACE(frequency);
        Screen(1920, 1080);
        auto& f = world.CreateObject("F").AddComponent<CountingFitter>();
        f.frequency = frequency;
        // Three periods without a turn: the count must stay at the one layout from enabling.
        Frames(frequency * 3);
        EXPECT_EQ(f.landscape, 1);
        Screen(1080, 1920);
        // Exactly one period, which must contain a check wherever in the period the turn fell.
        Frames(frequency);
        EXPECT_EQ(f.portrait, 1);
        Frames(frequency * 3);
        EXPECT_EQ(f.portrait, 1);
        EXPECT_EQ(f.landscape, 1);
        f.SetEnabled(false);
        // The screen turns back while the fitter is off, so the missed change is still waiting
        // when it is enabled again.
        Screen(1920, 1080);
        Frames(frequency * 2);
        EXPECT_EQ(f.landscape, 1) << "a disabled fitter does not check";
        f.SetEnabled(true);
        // No frame runs between enabling and this line, so the second landscape layout cannot come
        // from a periodic check.
        EXPECT_EQ(f.landscape, 2) << "re-enabling applies the layout at once";
    }
    EXPECT_EQ(HudMenuFitter().GetRefreshFrequency(), 31);
    EXPECT_EQ(CameraFitter().GetRefreshFrequency(), 73);
    EXPECT_EQ(Menu::Customization::QuestGUIMenuFitter().GetRefreshFrequency(), 10);
    EXPECT_EQ(Menu::Customization::CustomizationMenuFitter().GetRefreshFrequency(), 10);
}

TEST_F(Fitting, TheCustomizationMenuAndTheCameraTakeTheirLayouts) {
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>().referenceResolution = {1920, 1080};
    canvas.AddComponent<Engine::RectTransform>();
    // Makes a named child of the canvas with a RectTransform, so that anchors and offsets have a
    // parent to refer to.
    auto rect = [&](const char* name) {
        return &world.CreateObject(name, &canvas.transform()).AddComponent<Engine::RectTransform>();
    };
    Engine::GameObject& holder = world.CreateObject("Menu");
    // Kept inactive while the fields are filled in: activating it lays everything out at once,
    // through these very pointers.
    holder.SetActive(false);
    auto& f = holder.AddComponent<Menu::Customization::CustomizationMenuFitter>();
    f.container = rect("Container");
    f.rewardButton = rect("Reward");
    f.containerForModelChanges = rect("Changes");
    f.rawImageRectContainer = rect("Picture");
    f.sliderGroup1 = &world.CreateObject("Sliders1");
    f.sliderGroup2 = &world.CreateObject("Sliders2");
    Engine::GameObject& cam = world.CreateObject("Camera");
    Engine::GameObject& pivot = world.CreateObject("Pivot");
    auto& camFitter = holder.AddComponent<CameraFitter>();
    camFitter.cameraToControl = &cam.AddComponent<Engine::Camera>();
    camFitter.pivotCameraTransform = &pivot.transform();

    Screen(1920, 1080);
    // Both fitters sit on this object, so one activation applies the landscape layout of the menu
    // and of the camera, and the values below are read without running a frame.
    holder.SetActive(true);
    EXPECT_EQ(f.container->anchoredPosition, (Vector2{0, -59.5f}));
    EXPECT_EQ(f.container->sizeDelta, (Vector2{1555.6f, 886.1f}));
    EXPECT_EQ(f.containerForModelChanges->anchoredPosition, (Vector2{-500, 166}));
    EXPECT_EQ(f.rawImageRectContainer->anchorMin, (Vector2{0.5f, 1}));
    EXPECT_EQ(f.rawImageRectContainer->anchoredPosition, (Vector2{41, -520}));
    EXPECT_EQ(f.rewardButton->anchoredPosition, (Vector2{5, -143}));
    EXPECT_TRUE(f.sliderGroup1->activeSelf() && f.sliderGroup2->activeSelf());
    EXPECT_EQ(camFitter.cameraToControl->fieldOfView, 50);
    EXPECT_EQ(pivot.transform().localPosition(), (Engine::Vector3{0, 1.33f, 0.55f}));

    Screen(1080, 1920);
    // Long enough for both: the menu looks every 10 frames, the camera only every 73.
    Frames(80);
    EXPECT_EQ(f.container->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(f.container->anchorMax, (Vector2{1, 1}));
    // With the anchors stretched over the whole parent, the offsets are margins: 100 units at the
    // left, right and bottom, and 200 at the top.
    EXPECT_EQ(f.container->offsetMin(), (Vector2{100, 100}));
    EXPECT_EQ(f.container->offsetMax(), (Vector2{-100, -200}));
    EXPECT_EQ(f.containerForModelChanges->anchorMin, (Vector2{0, 0.05f}));
    EXPECT_EQ(f.containerForModelChanges->anchorMax, (Vector2{1, 0.5f}));
    // The picture takes the height from 50% to 85% and the model changes the part from 5% to 50%,
    // so the two meet at the middle without overlapping.
    EXPECT_EQ(f.rawImageRectContainer->anchorMin, (Vector2{0, 0.5f}));
    EXPECT_EQ(f.rawImageRectContainer->anchorMax, (Vector2{1, 0.85f}));
    EXPECT_EQ(f.rawImageRectContainer->offsetMin(), (Vector2{0, 0}));
    EXPECT_EQ(f.rewardButton->anchoredPosition, (Vector2{5, -143})) << "unchanged in portrait";
    EXPECT_FALSE(f.sliderGroup1->activeSelf() || f.sliderGroup2->activeSelf());
    EXPECT_EQ(camFitter.cameraToControl->fieldOfView, 60);
    // Upright, the pivot sits 0.2 higher than in landscape (1.53 against 1.33) and the field of
    // view is 10 degrees wider.
    EXPECT_EQ(pivot.transform().localPosition(), (Engine::Vector3{0, 1.53f, 0.55f}));
}

// The built game scene, turned from portrait to landscape and back: every fitter applies its
// layout, the quest offer's picture moves between its two containers, and fixed-size windows
// shrink to a narrow screen.
class GameSceneFitting : public MenuTest::SceneFixture {
  protected:
    // Looked up on each call, as loading a scene may replace the objects. It needs a loaded scene:
    // the result is not checked for null.
    Engine::Transform& Canvas() { return world->Find("Canvas")->transform(); }
    // Follows the names one level at a time. Once a name is missing the result stays null and the
    // remaining names are skipped, so callers must check it.
    Engine::Transform* Under(Engine::Transform& from, std::initializer_list<const char*> path) {
        Engine::Transform* t = &from;
        for (const char* name : path)
            if (t) t = t->Find(name);
        return t;
    }
    void Turn(int w, int h) {
        world->Service<Engine::Application>().SetScreenSize(w, h);
        Run(80 * kFrame);  // beyond the longest refresh period, 73 frames
    }
};

TEST_F(GameSceneFitting, APortraitToLandscapeSwitchRelaysEveryFittedScreen) {
    // Starts upright, so the first round of the loop checks the layout made on loading; the next
    // two check a real turn each way.
    Load("game", 450, 800);
    auto* hud = world->FindObjectOfType<HudMenuFitter>();
    auto* quest = world->FindObjectOfType<Menu::Customization::QuestGUIMenuFitter>();
    // The argument includes inactive objects, since the family screen is still closed here.
    auto* family = world->FindObjectOfType<FamilyMenuFitter>(true);
    ASSERT_TRUE(hud && quest && family);
    ASSERT_TRUE(hud->leftHUD && hud->levelTextRect && hud->rewardsContainerRectTransform);
    ASSERT_TRUE(quest->containerAll && quest->containerRight && quest->rawImageRectContainer);
    auto* shopWindow = Under(Canvas(), {"ShopScreen", "ShopWindow"});
    ASSERT_NE(shopWindow, nullptr);
    auto* shopFit = shopWindow->gameObject().GetComponent<Menu::FitInsideScreen>();
    ASSERT_NE(shopFit, nullptr);
    // The shop and the family screen are opened first: a fitter on an inactive screen does not
    // check for turns, and the loop expects each of them to follow.
    world->Find("ShopButton")->GetComponent<Engine::Button>()->Click();
    world->Find("FamilyButton")->GetComponent<Engine::Button>()->Click();
    Run(1);
    ASSERT_TRUE(family->isActiveAndEnabled()) << "the family screen is open";

    struct Expect {
        int w, h;
        bool portrait;
    };
    for (const Expect& e :
         {Expect{450, 800, true}, Expect{1280, 720, false}, Expect{450, 800, true}}) {
        SCOPED_TRACE(testing::Message() << e.w << " x " << e.h);
        Turn(e.w, e.h);
        for (MenuFitter* f : std::initializer_list<MenuFitter*>{hud, quest, family}) {
            ASSERT_TRUE(f->IsInPortraitMode().has_value());
            EXPECT_EQ(*f->IsInPortraitMode(), e.portrait);
        }
        EXPECT_FLOAT_EQ(hud->leftHUD->localScale().x, e.portrait ? 0.7f : 1);
        auto* level = hud->levelTextRect->gameObject().GetComponent<Engine::Text>();
        EXPECT_EQ(level->alignment,
                  e.portrait ? Engine::TextAnchor::MiddleLeft : Engine::TextAnchor::MiddleRight);
        EXPECT_EQ(hud->rewardsContainerRectTransform->anchoredPosition.y,
                  e.portrait ? -455.2f : -409);
        EXPECT_EQ(
            quest->rawImageRectContainer->transform().parent(),
            e.portrait ? &quest->containerRight->transform() : &quest->containerAll->transform());
        // Upright, the right container spans from the left edge; on a wide screen it starts at 40%
        // of the width and leaves room for the picture beside it.
        EXPECT_EQ(quest->containerRight->anchorMin.x, e.portrait ? 0 : 0.4f);
        auto* keeper =
            quest->rawImageRectContainer->gameObject().GetComponent<Engine::AspectRatioFitter>();
        // The keeper has to change sides along with the parent: upright the picture's height is
        // given and its width follows, on a wide screen the other way round.
        EXPECT_EQ(keeper->aspectMode,
                  e.portrait ? Engine::AspectRatioFitter::AspectMode::HeightControlsWidth
                             : Engine::AspectRatioFitter::AspectMode::WidthControlsHeight);
        // The shop lays itself out for a phone held upright (a window narrower than the phone,
        // taller than wide) and for a wide screen, and is drawn at its own size on both.
        EXPECT_FLOAT_EQ(shopFit->Fit(), 1);
        const Vector2 shopSize =
            shopWindow->gameObject().GetComponent<Engine::RectTransform>()->sizeDelta;
        EXPECT_EQ(shopSize.y > shopSize.x, e.portrait);
        const Vector2 screen{static_cast<float>(e.w), static_cast<float>(e.h)};
        auto* rt = shopWindow->gameObject().GetComponent<Engine::RectTransform>();
        const Engine::Rect r = rt->CanvasRect(rt->rootCanvas()->CanvasSize(screen));
        // The rectangle was computed for this same canvas size, so both are in canvas units and
        // can be compared directly. Only the left and right edges are checked here.
        const Vector2 canvas = rt->rootCanvas()->CanvasSize(screen);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, canvas.x);
    }
}

// The customization menu as a player sees it, landscape and upright (a 450 x 800 phone, and a
// narrower 390 x 844 one): every text at least 12 px tall, every control inside the screen and
// clear of every other, and all 13 body sliders reachable (upright on the "Body" tab).
TEST_F(GameSceneFitting, TheCustomizationMenuIsReadableAndReachableInBothOrientations) {
    Load("game", 1280, 720);
    world->Find("CustomizeButton")->GetComponent<Engine::Button>()->Click();
    Run(0.5);
    Engine::Transform* menu = Under(Canvas(), {"CustomizationMenu"});
    ASSERT_TRUE(menu && menu->gameObject().activeInHierarchy());

    // Checks what is shown now; returns the number of sliders shown.
    auto check = [&](int w, int h) {
        const Vector2 screen{static_cast<float>(w), static_cast<float>(h)};
        auto* root = menu->gameObject().GetComponent<Engine::RectTransform>();
        const Vector2 canvas = root->rootCanvas()->CanvasSize(screen);
        // Turns canvas units into screen pixels. On a canvas 1920 units wide shown on 1280 pixels,
        // for example, one unit is 0.667 px, and an unscaled font of 18 comes to exactly 12 px.
        const float pixelsPerUnit = screen.x / canvas.x;
        for (Engine::Text* text : menu->gameObject().GetComponentsInChildren<Engine::Text>()) {
            // An empty text draws nothing, so its size does not matter.
            if (text->text.empty()) continue;
            // The size on screen is the font size times the scales of all parents, taken from the
            // first entry of the matrix, times the pixels per unit. That entry is the plain
            // horizontal scale only while the text is not rotated.
            auto* rt = text->GetComponent<Engine::RectTransform>();
            const float px =
                static_cast<float>(text->fontSize) * rt->LocalToCanvas(canvas).m00 * pixelsPerUnit;
            EXPECT_GE(px, 12) << '"' << text->text << "\" is " << px << " px tall";
        }
        // Holds the controls already visited. Each new one is compared with these before it joins
        // them, so every pair is tested once and none with itself.
        std::vector<std::pair<std::string, Engine::Rect>> controls;
        int sliders = 0;
        for (Engine::Selectable* c :
             menu->gameObject().GetComponentsInChildren<Engine::Selectable>()) {
            auto* rt = c->GetComponent<Engine::RectTransform>();
            const Engine::Rect r = rt->CanvasRect(canvas);
            const std::string name = c->gameObject().name;
            // The right and bottom limits allow 0.01 of rounding, since a control laid against the
            // far edge gets there by adding its position and size.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= canvas.x + 0.01f &&
                        r.y + r.height <= canvas.y + 0.01f)
                << name << " lies outside the screen";
            // The comparisons are strict, so two controls that share an edge do not count as
            // overlapping.
            for (const auto& [other, o] : controls)
                EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height &&
                             o.y < r.y + r.height)
                    << name << " overlaps " << other;
            controls.emplace_back(name, r);
            // Sliders are selectables too, so they pass the same checks as the buttons and are
            // counted besides.
            if (dynamic_cast<Engine::Slider*>(c)) ++sliders;
        }
        return sliders;
    };

    {
        SCOPED_TRACE("1280 x 720");
        EXPECT_EQ(check(1280, 720), 13);
    }
    // The menu stays open from one size to the next, so each round has to leave it as the next one
    // expects to find it.
    for (auto [w, h] : {std::pair{450, 800}, {390, 844}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Turn(w, h);
        EXPECT_EQ(check(w, h), 0) << "the pickers come first";
        auto* bodyTab = world->Find("BodyTab");
        ASSERT_NE(bodyTab, nullptr);
        bodyTab->GetComponent<Engine::Button>()->Click();
        Run(0.1);
        EXPECT_EQ(check(w, h), 13);
        // Besides checking that the sliders go away again, this leaves the pickers in front, which
        // the next size expects to see first.
        world->Find("LookTab")->GetComponent<Engine::Button>()->Click();
        Run(0.1);
        EXPECT_EQ(check(w, h), 0);
    }
    {
        SCOPED_TRACE("back to 1280 x 720");
        Turn(1280, 720);
        // The look tab was the last one chosen upright, yet a wide screen has no use for tabs and
        // must show all 13 sliders again.
        EXPECT_EQ(check(1280, 720), 13);
    }
}

// The help overlay and the rotation prompt run in the browser build only: the overlay on a
// desktop browser, the prompt on a touch screen; the platform is injected.
class BrowserScreens : public MenuTest::SceneFixture {
  protected:
    // `again`: the next start on the same data folder.
    void LoadOn(Engine::RuntimePlatform platform, bool mobile, int w, int h, bool again = false) {
        // The old world goes first, so nothing of it is alive when its data folder is emptied.
        // Pointers taken from it are invalid from here on.
        world.reset();
        // Without this, settings saved by an earlier start would decide what the new one shows; a
        // repeated start keeps them on purpose.
        if (!again) MenuTest::fs::remove_all(dir);
        MenuTest::fs::create_directories(dir);
        world = std::make_unique<Engine::World>(3);
        auto& app = world->Service<Engine::Application>();
        // Platform, touch and screen size are all set before the scene is loaded, so its objects
        // find them from their first frame.
        app.SetPlatform(platform);
        app.SetMobilePlatform(mobile);
        app.SetScreenSize(w, h);
        world->EmplaceService<Engine::DataFolder>(dir.string());
        world->EmplaceService<Engine::Settings>(world->log(), dir.string());
        world->EmplaceService<Engine::TextService>(world->log(),
                                                   MenuTest::ContentDir() + "/locale");
        Engine::AdSdkConfig ads;
        ads.mode = Engine::AdSdkMode::NeverLoaded;
        world->Service<Engine::AdSdk>().Configure(ads);
        Content::RegisterScenes(*world, Content::LoadDataAssets(MenuTest::ContentDir()),
                                MenuTest::ContentDir());
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        Run(0.5);
    }
    // Includes inactive objects, because the overlay's object is switched off wherever it does not
    // apply. The pointer lasts only until the next LoadOn.
    WebGLGUI* Help() { return world->FindObjectOfType<WebGLGUI>(true); }
    WebGLRotateScreen* Prompt() { return world->FindObjectOfType<WebGLRotateScreen>(true); }
    // Press and release arrive before the same frame, so this also needs the input to remember a
    // key that is already up again. The short run gives the overlay frames in which to react.
    void PressH() {
        auto& input = world->Service<Engine::Input>();
        input.KeyDown(Engine::Key::H);
        input.KeyUp(Engine::Key::H);
        Run(0.1);
    }
};

TEST_F(BrowserScreens, TheHelpOverlayRunsInADesktopBrowserAndKeepsTheChoice) {
    // The two ways not to be a desktop browser: a desktop without a browser, and a browser on a
    // touch device.
    for (auto [platform, mobile] : {std::pair{Engine::RuntimePlatform::LinuxPlayer, false},
                                    {Engine::RuntimePlatform::WebGL, true}}) {
        LoadOn(platform, mobile, 1280, 720);
        ASSERT_NE(Help(), nullptr);
        EXPECT_FALSE(Help()->gameObject().activeSelf());
        EXPECT_FALSE(Help()->webGLGUI->activeSelf());
    }
    LoadOn(Engine::RuntimePlatform::WebGL, false, 1280, 720);
    WebGLGUI* help = Help();
    ASSERT_TRUE(help->gameObject().activeSelf());
    EXPECT_TRUE(help->webGLGUI->activeSelf()) << "shown at first";
    PressH();
    EXPECT_FALSE(help->webGLGUI->activeSelf());
    // The fallback is 1, so reading 0 proves that the choice was really stored.
    EXPECT_EQ(world->Service<Engine::Settings>().GetInt("WebTipsOn", 1), 0);
    // Paused, H does nothing.
    world->time().SetTimeScale(0);
    PressH();
    // The key toggles, so a press that got through would have shown the overlay again.
    EXPECT_FALSE(help->webGLGUI->activeSelf());
    world->time().SetTimeScale(1);
    // The next start keeps it hidden.
    LoadOn(Engine::RuntimePlatform::WebGL, false, 1280, 720, true);
    EXPECT_FALSE(Help()->webGLGUI->activeSelf());
    // The stored choice only sets the start: the key still brings the overlay back.
    PressH();
    EXPECT_TRUE(Help()->webGLGUI->activeSelf());
}

TEST_F(BrowserScreens, TheRotationPromptRunsInAPhonesBrowserHeldUpright) {
    // Not in a browser, or in a desktop browser: never shown.
    for (auto [platform, mobile] : {std::pair{Engine::RuntimePlatform::Android, true},
                                    {Engine::RuntimePlatform::WebGL, false}}) {
        LoadOn(platform, mobile, 450, 800);
        // Longer than the 2.2 seconds after which the prompt is up in the case below, so it is not
        // merely late.
        Run(3);
        EXPECT_FALSE(Prompt()->IsShown());
    }
    LoadOn(Engine::RuntimePlatform::WebGL, true, 450, 800);
    EXPECT_FALSE(Prompt()->IsShown()) << "hidden on its first frame";
    Run(2.2);
    EXPECT_TRUE(Prompt()->IsShown()) << "held upright: turn the device";
    world->Service<Engine::Application>().SetScreenSize(800, 450);
    // A hundred checks in about ten seconds is one every 0.1 s, so this run covers some three of
    // them.
    Run(0.3);
    EXPECT_FALSE(Prompt()->IsShown()) << "turned: the prompt goes";
    world->Service<Engine::Application>().SetScreenSize(450, 800);
    Run(0.3);
    EXPECT_TRUE(Prompt()->IsShown()) << "still checking for ten seconds";
    Run(10);
    EXPECT_FALSE(Prompt()->IsShown()) << "after a hundred checks it hides";
    // Far beyond the checking period with the phone still upright, to show that the prompt does
    // not start over.
    Run(40);
    EXPECT_FALSE(Prompt()->IsShown()) << "asked once: the game plays upright too";
}

TEST_F(BrowserScreens, TheCameraDrawsAsFarAsThePlatformAsks) {
    Engine::World w(1);
    auto& app = w.Service<Engine::Application>();
    auto& go = w.CreateObject("Camera");
    // Inactive while the platform is switched about, so the camera takes its distances only once,
    // after the last case.
    go.SetActive(false);
    go.AddComponent<Engine::Camera>();
    auto& distances = go.AddComponent<Utils::PlatformDependentCameraDistances>();
    auto& cull = go.AddComponent<Utils::CameraCullDistances>();
    // The index is the layer number. The value must reach the same index of the camera's own
    // table.
    cull.distances[11] = 200;
    struct Case {
        Engine::RuntimePlatform platform;
        bool mobile;
        float far;
    } cases[] = {{Engine::RuntimePlatform::Android, true, 120},
                 {Engine::RuntimePlatform::LinuxPlayer, false, 120},
                 {Engine::RuntimePlatform::WebGL, true, 120},
                 {Engine::RuntimePlatform::WebGL, false, 250}};
    for (const Case& c : cases) {
        app.SetPlatform(c.platform);
        app.SetMobilePlatform(c.mobile);
        // The distance is worked out from the platform at each call, so it can be asked before the
        // object is active. Only a browser without touch gets 250.
        EXPECT_EQ(distances.Distance(), c.far);
    }
    go.SetActive(true);
    w.Step(0.1);
    // This is the distance of the last case, whose platform is still set. Reordering the cases
    // would change the value expected here.
    EXPECT_EQ(go.GetComponent<Engine::Camera>()->farClipPlane, 250);
    EXPECT_EQ(go.GetComponent<Engine::Camera>()->layerCullDistances[11], 200);
}

}  // namespace

// The Close of the family screen and of the pause screen lies clear of every button of the HUD
// under them (the Pause and Family buttons in the top right corner, the column below them),
// wide and upright: a player who closes a window never aims at another button's place.
TEST_F(GameSceneFitting, TheClosesOfTheFamilyAndPauseScreensLieClearOfTheHudButtons) {
    Load("game", 1280, 720);
    // Works in canvas units for the given screen, which must be the size last passed to Turn, or
    // the layout and the canvas size would not match.
    auto rectOf = [&](Engine::GameObject& go, Vector2 screen) {
        auto* rt = go.GetComponent<Engine::RectTransform>();
        return rt->CanvasRect(rt->rootCanvas()->CanvasSize(screen));
    };
    // Strict on all four sides: rectangles that only touch do not overlap.
    auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    Engine::Transform* hud = Under(Canvas(), {"HUD"});
    ASSERT_NE(hud, nullptr);
    struct Window {
        const char* open;
        std::initializer_list<const char*> close;
    };
    for (const Window& w : {Window{"FamilyButton", {"FamilyScreen", "FamilyPanel", "CloseButton"}},
                            Window{"PauseButton", {"PauseScreen", "ContinueButton2"}}})
        for (Vector2 screen : {Vector2{1280, 720}, Vector2{450, 800}}) {
            SCOPED_TRACE(testing::Message() << w.open << " at " << screen.x << " x " << screen.y);
            // Turned while the window is still closed, so it opens on a HUD that has already taken
            // its new layout.
            Turn(static_cast<int>(screen.x), static_cast<int>(screen.y));
            world->Find(w.open)->GetComponent<Engine::Button>()->Click();
            Run(1);
            Engine::Transform* close = Under(Canvas(), w.close);
            ASSERT_TRUE(close && close->gameObject().activeInHierarchy());
            const Engine::Rect closeRect = rectOf(close->gameObject(), screen);
            // Counts the buttons compared. With none found the loop would pass without testing
            // anything, so more than two are required afterwards.
            int seen = 0;
            for (auto* button : hud->gameObject().GetComponentsInChildren<Engine::Button>()) {
                ++seen;
                EXPECT_FALSE(overlap(closeRect, rectOf(button->gameObject(), screen)))
                    << "Close lies over " << button->gameObject().name;
            }
            EXPECT_GT(seen, 2);
            // Clicks the very button that was measured, which also leaves the HUD uncovered for
            // the next window or size.
            close->gameObject().GetComponent<Engine::Button>()->Click();
            Run(1);
        }
}
