// The menu navigation: exclusive elements and their history, elements opened with their
// parent, closing, the back button; and the back key in both built scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectables.h"
#include "menu/BackButtonNavigationElement.h"
#include "menu/BackKey.h"
#include "menu/MapController.h"
#include "menu/NavigationController.h"
#include "menu/NavigationElement.h"

namespace {

using namespace Quillomb;
using Menu::BackButtonNavigationElement;
using Menu::NavigationController;
using Menu::NavigationElement;

class Navigation : public ::testing::Test {
  protected:
    Engine::World world{1};
    std::vector<std::string> events;

    Engine::GameObject& Window(const std::string& name) {
        Engine::GameObject& w = world.CreateObject(name);
        w.SetActive(false);
        return w;
    }
    Engine::Button& ButtonFor(const std::string& name) {
        return world.CreateObject(name).AddComponent<Engine::Button>();
    }
    // An element on an object of its own (always active), watched for its events.
    template <class E = NavigationElement>
    E& Element(const std::string& name, bool exclusive) {
        Engine::GameObject& holder = world.CreateObject(name + "Element");
        holder.SetActive(false);
        auto& e = holder.AddComponent<E>();
        e.element = Window(name);
        e.closeAllOtherWindows = exclusive;
        e.ElementOpened.Add([this, name] { events.push_back("open " + name); });
        e.ElementClosed.Add([this, name] { events.push_back("close " + name); });
        return e;
    }
    void Wake(NavigationElement& e) { e.gameObject().SetActive(true); }
    NavigationController& Controller(NavigationElement* start) {
        Engine::GameObject& go = world.CreateObject("Controller");
        go.SetActive(false);
        auto& c = go.AddComponent<NavigationController>();
        c.startElement = start;
        go.SetActive(true);
        return c;
    }
    static bool Shown(const NavigationElement& e) { return e.element->activeSelf(); }
    static std::size_t History() { return NavigationController::elementCallStack.size(); }
};

// Start, then B from its button, then C from B; back twice walks down the history; back at
// the start of the history does nothing.
TEST_F(Navigation, BackWalksDownTheHistoryAndDoesNothingAtItsStart) {
    auto& start = Element("Start", true);
    auto& b = Element<BackButtonNavigationElement>("B", true);
    auto& c = Element<BackButtonNavigationElement>("C", true);
    auto& openB = ButtonFor("OpenB");
    auto& openC = ButtonFor("OpenC");
    auto& back = ButtonFor("Back");
    b.openButtons.emplace_back(&openB);
    c.openButtons.emplace_back(&openC);
    b.backButton = c.backButton = &back;
    int stale = 0;
    back.onClick.AddListener([&] { ++stale; });
    for (auto* e :
         {&start, static_cast<NavigationElement*>(&b), static_cast<NavigationElement*>(&c)})
        Wake(*e);
    Controller(&start);
    EXPECT_TRUE(Shown(start));
    EXPECT_EQ(History(), 1u);

    openB.Click();
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(start));
    openC.Click();
    EXPECT_TRUE(Shown(c));
    EXPECT_FALSE(Shown(b));
    EXPECT_EQ(History(), 3u);

    back.Click();
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(c));
    EXPECT_EQ(History(), 2u) << "B is current again, not pushed a second time";
    back.Click();
    EXPECT_TRUE(Shown(start));
    EXPECT_FALSE(Shown(b));
    EXPECT_EQ(History(), 1u);
    back.Click();
    EXPECT_TRUE(Shown(start));
    EXPECT_EQ(History(), 1u);
    EXPECT_EQ(stale, 0) << "the back button's earlier handler was replaced";
}

// Opening an exclusive element hides every other window, those opened together with the
// previous one included; a child element opens (and says so) every time its parent opens;
// closing a hidden window raises nothing.
TEST_F(Navigation, AnExclusiveWindowClosesTheOthersAndChildrenOpenWithTheirParent) {
    auto& shop = Element("Shop", true);
    auto& coins = Element("Coins", false);
    auto& map = Element("Map", true);
    shop.otherNavigationElementsToOpen.emplace_back(&coins);
    for (auto* e : {&shop, &coins, &map})
        Wake(*e);
    Controller(nullptr);
    EXPECT_EQ(History(), 0u);

    shop.Open();
    EXPECT_TRUE(Shown(shop));
    EXPECT_TRUE(Shown(coins));
    EXPECT_EQ(events, (std::vector<std::string>{"open Coins", "open Shop"}));
    events.clear();

    map.Open();
    EXPECT_TRUE(Shown(map));
    EXPECT_FALSE(Shown(shop));
    EXPECT_FALSE(Shown(coins));
    // Only what was shown reports closing.
    EXPECT_EQ(events, (std::vector<std::string>{"close Shop", "close Coins", "open Map"}));
    events.clear();

    shop.Close();
    EXPECT_TRUE(events.empty());
    shop.Open();
    shop.Open();
    EXPECT_EQ(std::count(events.begin(), events.end(), "open Coins"), 2);
    EXPECT_EQ(History(), 4u) << "Shop, Map, Shop, Shop: each exclusive opening pushes";
}

TEST_F(Navigation, ClosingEverythingBeforeAControllerExistsDoesNothing) {
    auto& a = Element("A", false);
    Wake(a);
    a.Open();
    NavigationController::CloseAllNavigationElements();
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(NavigationController::GoBack());
}

// The back key in the built scenes: a window on top closes first (its own close button, so
// play resumes), with none open it pauses, and a panel inside the pause screen closes before
// the screen.
class BackKeyInScenes : public MenuTest::SceneFixture {
  protected:
    void Escape() {
        auto& input = world->Service<Engine::Input>();
        input.KeyDown(Engine::Key::Escape);
        input.KeyUp(Engine::Key::Escape);
        Run(0.1);
    }
    Engine::Transform* At(const char* path) {
        Engine::GameObject* canvas = world->Find("Canvas");
        Engine::Transform* t = canvas ? &canvas->transform() : nullptr;
        for (std::string_view rest = path; t && !rest.empty();) {
            const auto slash = rest.find('/');
            t = t->Find(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
        }
        return t;
    }
    bool Active(const char* path) {
        Engine::Transform* t = At(path);
        return t && t->gameObject().activeInHierarchy();
    }
    void Click(const char* path) {
        Engine::Transform* t = At(path);
        ASSERT_NE(t, nullptr) << path;
        t->gameObject().GetComponent<Engine::Button>()->Click();
    }
    float TimeScale() { return world->time().timeScale(); }
};

TEST_F(BackKeyInScenes, TheGameClosesTheTopWindowFirstAndPausesWhenNoneIsOpen) {
    Load("game");
    auto& map = *world->FindObjectOfType<Game::MapController>();
    map.openButton->Click();
    Run(0.1);
    ASSERT_TRUE(map.IsOpen());
    Escape();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(TimeScale(), 1) << "closing the map resumed play and did not pause";
    EXPECT_FALSE(Active("PauseScreen"));

    Escape();
    EXPECT_TRUE(Active("PauseScreen"));
    EXPECT_EQ(TimeScale(), 0);
    world->Find("SettingsButton")->GetComponent<Engine::Button>()->Click();
    ASSERT_TRUE(Active("PauseScreen/SettingsPanel"));
    Escape();
    EXPECT_FALSE(Active("PauseScreen/SettingsPanel"));
    EXPECT_TRUE(Active("PauseScreen"));
    Escape();
    EXPECT_FALSE(Active("PauseScreen"));
    EXPECT_EQ(TimeScale(), 1);

    // The game-over screen has no way back: the key does nothing.
    Engine::GameObject* over = nullptr;
    for (Engine::Transform* t : world->Find("Canvas")->transform().children())
        if (t->gameObject().name == "GameOverScreen") over = &t->gameObject();
    ASSERT_NE(over, nullptr);
    over->SetActive(true);
    Escape();
    EXPECT_FALSE(Active("PauseScreen"));
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(BackKeyInScenes, ThePadsStartPausesAndBGoesBackAndAListWaitingForAKeyHoldsTheKey) {
    Load("game");
    auto& input = world->Service<Engine::Input>();
    auto pad = [&](Engine::PadButton b) {
        input.PadButtonChanged(b, true);
        input.PadButtonChanged(b, false);
        Run(0.1);
    };
    pad(Engine::PadButton::Start);
    ASSERT_TRUE(Active("PauseScreen"));
    world->Find("SettingsButton")->GetComponent<Engine::Button>()->Click();
    Click("PauseScreen/SettingsPanel/ControlsButton");
    Run(0.1);
    ASSERT_TRUE(Active("PauseScreen/SettingsPanel/ControlsPanel"));
    // A row waits for its key: Escape gives up waiting, and closes nothing.
    Click("PauseScreen/SettingsPanel/ControlsPanel/Row_jump/KeyButton");
    Escape();
    EXPECT_TRUE(Active("PauseScreen/SettingsPanel/ControlsPanel"));
    EXPECT_TRUE(Active("PauseScreen/SettingsPanel"));
    // Then the back key closes the list, then the settings, then the pause screen.
    pad(Engine::PadButton::B);
    EXPECT_FALSE(Active("PauseScreen/SettingsPanel/ControlsPanel"));
    EXPECT_TRUE(Active("PauseScreen/SettingsPanel"));
    pad(Engine::PadButton::B);
    EXPECT_FALSE(Active("PauseScreen/SettingsPanel"));
    pad(Engine::PadButton::B);
    EXPECT_FALSE(Active("PauseScreen"));
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(BackKeyInScenes, TheMenuGoesBackThroughItsHistory) {
    Load("menu");
    ASSERT_TRUE(Active("MainMenu"));
    Escape();
    EXPECT_TRUE(Active("MainMenu")) << "back at the start of the history stays";
    world->Find("SettingsButton")->GetComponent<Engine::Button>()->Click();
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_FALSE(Active("MainMenu"));
    EXPECT_EQ(NavigationController::elementCallStack.size(), 2u);
    // The browser's back gesture does what Escape does.
    Menu::BackKey::RequestBack();
    Run(0.1);
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_EQ(NavigationController::elementCallStack.size(), 1u);
}

}  // namespace
