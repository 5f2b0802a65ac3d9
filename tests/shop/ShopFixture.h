/*
 * Sets up a complete shop scene for tests, with its own temporary folder and a controllable time.
 * Constructing the scene only makes the folder; a test then adjusts the time or stores settings
 * and calls Build(), which registers the services, loads the content, creates the game data and
 * the screen, and runs one frame. The pointers and the accessors that go through `hub` are usable
 * only after Build().
 */
#pragma once
// The shop and the free prize as the game scene builds them, on a HUD of their own: the shipped
// catalogue and texts, a save file in a fresh data folder, and a wall clock the test sets.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "ContentDir.h"
#include "content/DataAssets.h"
#include "content/GameDataObject.h"
#include "content/SceneBuilder.h"
#include "content/ShopScreen.h"
#include "engine/app/WallClock.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "shop/FreePrizeManager.h"
#include "shop/UpgradeController.h"

namespace ShopTests {

using Quillomb::Menu::FreePrize::FreePrizeManager;
using Quillomb::Menu::Upgrades::UpgradeController;
using Quillomb::Menu::Upgrades::UpgradeData;

using TestSupport::ContentDir;

/// Local time `hh:mm:ss` of 10 March 2026, a day without a daylight-saving change.
inline Engine::WallClock::TimePoint Local(int hh, int mm, int ss = 0, int day = 10) {
    // tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026. `day` picks
    // another day of that month, for tests that cross midnight.
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = day;
    tm.tm_hour = hh;
    tm.tm_min = mm;
    tm.tm_sec = ss;
    return Engine::WallClock::FromLocalFields(tm);
}

// Kept free of gtest's fixture class so that a scene can also be made as a plain object.
struct ShopScene {
    std::string folder;
    Engine::World world{5};
    // The clock reads this member anew on each call, so assigning to it moves the time even after
    // Build().
    Engine::WallClock::TimePoint now = Local(14, 30);
    Quillomb::Data::GameData* hub = nullptr;
    UpgradeController* shop = nullptr;
    FreePrizeManager* prize = nullptr;
    Quillomb::Game::GameTimeController* time = nullptr;
    Quillomb::Content::SceneContent content;

    ShopScene() {
        // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the
        // real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "qshop-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        folder = pattern;
    }
    virtual ~ShopScene() {
        // The error_code overload reports a failed removal without throwing, which would end the
        // program inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    /// Builds the scene (set `now` and the stored settings first).
    void Build() {
        world.EmplaceService<Engine::DataFolder>(folder);
        // A test that stored settings beforehand has already added this service; its values must
        // survive.
        if (!world.HasService<Engine::Settings>())
            world.EmplaceService<Engine::Settings>(world.log(), folder);
        world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
        // The lambda holds `this`, so the scene must stay at its address while the world uses the
        // clock.
        world.Service<Engine::WallClock>().SetSource([this] { return now; });
        content.assets = Quillomb::Content::LoadDataAssets(ContentDir());
        // The prize range has to be in `content` before the templates and the screen are built
        // from it.
        content.values.minPrize = 10;
        content.values.maxPrize = 20;
        Quillomb::Content::MakeShopTemplates(world, content);
        Quillomb::Content::CreateGameDataObject(world, content.assets);
        // The instance is fetched only after the object that provides it has been created.
        hub = Quillomb::Data::GameData::Instance();
        Quillomb::Content::SceneBuilder b(world);
        Engine::Transform& canvas = b.Canvas().transform();
        Engine::Transform& hud = b.Ui(canvas, "HUD", Quillomb::Content::kStretch).transform();
        // Made before the shop screen, which takes a reference to it.
        time = &b.Waiting("Time").AddComponent<Quillomb::Game::GameTimeController>();
        Quillomb::Content::BuildShopScreen(b, content, canvas, hud, *time);
        b.Activate();
        shop = world.FindObjectOfType<UpgradeController>();
        prize = world.FindObjectOfType<FreePrizeManager>();
        world.Step(0.02);
    }
    UpgradeData& catalogue() { return *hub->upgradeData; }
    UpgradeData::UpgradeInfo& Entry(const char* name) {
        // Dereferences the result directly, so `name` must be in the catalogue.
        return *catalogue().GetUpgradeByName(name);
    }
    Quillomb::Data::MoneyData& money() { return *hub->moneyData; }
    // Counts saves by their log line, over all entries now in the log; compare two readings to
    // count the saves of one action.
    int Saves() {
        int n = 0;
        for (const auto& e : world.log().Entries())
            if (e.text.find("File saved at") != std::string::npos) ++n;
        return n;
    }
    // Follows a path such as "HUD/Panel": the first name is looked up in the world, each later one
    // below the object found before. Returns null as soon as one name is missing.
    Engine::GameObject* Find(const std::string& path) {
        Engine::GameObject* go = nullptr;
        std::size_t from = 0;
        while (from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            // For the last name `slash` is npos, and substr cuts the oversized length at the end
            // of the path.
            const std::string name = path.substr(from, slash - from);
            if (!go) {
                go = world.Find(name);
            } else {
                Engine::Transform* child = go->transform().Find(name);
                go = child ? &child->gameObject() : nullptr;
            }
            if (!go || slash == std::string::npos) break;
            from = slash + 1;
        }
        return go;
    }
};

// Does not call Build() itself, so each test can set the time and settings first.
class ShopTest : public ::testing::Test, public ShopScene {};

}  // namespace ShopTests
