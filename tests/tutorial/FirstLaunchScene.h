#pragma once
// The game scene built from the shipped content in a scratch data folder, as on the very first
// launch, with what the dialog, tutorial and tip tests reach.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ShippedGame.h"
#include "customization/CustomizationSexAndName.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Selectables.h"
#include "hud/GameMessage.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"
#include "tutorial/Tutorial.h"

namespace FirstLaunchTest {

namespace fs = std::filesystem;
using namespace Quillomb;
using Menu::Customization::CustomizationSexAndName;

using TestSupport::ContentDir;

class FirstLaunchScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.05;
    TestSupport::ScratchFolder folder{"quillomb-launch"};
    fs::path dir = folder.path();
    std::unique_ptr<Engine::World> world;
    /// Set before Start(): the platform the next start runs on.
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer;
    bool mobile = false;

    // A first launch (tests may call it again for a fresh start).
    void SetUp() override {
        world.reset();
        folder.Clear();
        Start();
    }
    void TearDown() override { world.reset(); }
    // A new World on the same data folder: the next start of the game (without a quit's save).
    void Start() {
        world.reset();
        TestSupport::GameStart start;
        start.settingsInFolder = true;
        start.platform = platform;
        start.mobile = mobile;
        world = TestSupport::StartShippedGame(folder.path(), start);
        world->scenes().LoadScene("game");
        Run(0.2);
    }
    void Run(double seconds) { TestSupport::Run(*world, seconds, kFrame); }
    void StepUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += kFrame)
            world->Step(kFrame);
        ASSERT_TRUE(done());
    }

    CustomizationSexAndName& Dialog() {
        auto* d = world->FindObjectOfType<CustomizationSexAndName>();
        EXPECT_NE(d, nullptr);
        return *d;
    }
    Game::Tutorial& Tutorial() {
        auto* t = world->FindObjectOfType<Game::Tutorial>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    Game::GameMessage& Message() { return *Tutorial().message; }
    bool Paused() { return world->time().timeScale() == 0; }
    Menu::Customization::CustomizationData& Looks() {
        return *Data::GameData::Instance()->customiztionData;
    }
    Skills::SkillData::CharacterPtr PlayerRecord() {
        return Data::GameData::Instance()->skillData->GetPlayerStats();
    }
    std::string Text(const char* key) { return world->Service<Engine::TextService>().Get(key); }
    Engine::Settings& Settings() { return world->Service<Engine::Settings>(); }
    Engine::Input& Input() { return world->Service<Engine::Input>(); }
    int Saves() const {
        const auto& e = world->log().Entries();
        return static_cast<int>(std::count_if(e.begin(), e.end(), [](const Engine::LogEntry& l) {
            return l.text.find("File saved at") != std::string::npos;
        }));
    }
    // The main text the message window shows now, or empty when it is closed.
    std::string Shown() {
        Game::GameMessage& m = Message();
        if (!m.window || !m.window->activeInHierarchy() || !m.messageObject->activeSelf())
            return {};
        return m.messageText->text;
    }
    // Chooses a sex and confirms the default name: the tutorial starts.
    void ConfirmDialog() {
        Dialog().male->Click();
        Dialog().startGame->Click();
        world->Step(kFrame);
        ASSERT_FALSE(Dialog().IsOpen());
    }
};

}  // namespace FirstLaunchTest
