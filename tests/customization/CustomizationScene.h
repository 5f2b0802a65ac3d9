#pragma once
// The customization menu and the player's look as the game scene builds them, on a HUD of their
// own: the shipped catalogue and texts, a save file in a data folder of the test, a player
// object that carries the look, and the game time controller.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ContentDir.h"
#include "content/CustomizationScreen.h"
#include "content/DataAssets.h"
#include "content/GameDataObject.h"
#include "content/SceneBuilder.h"
#include "customization/AnimalBody.h"
#include "customization/CustomizationData.h"
#include "customization/CustomizationSkinController.h"
#include "customization/PlayerCustomization.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "wildlife/AnimalLook.h"

namespace CustomizationTests {

using Quillomb::Menu::Customization::AnimalBody;
using Quillomb::Menu::Customization::CustomizationData;
using Quillomb::Menu::Customization::CustomizationSkinController;
using Quillomb::Menu::Customization::PlayerCustomization;

using TestSupport::ContentDir;

/// A data folder removed at the end of the test.
struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qlook-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct CustomizationScene {
    Engine::World world{7};
    Quillomb::Data::GameData* hub = nullptr;
    Quillomb::Game::GameTimeController* time = nullptr;
    Engine::GameObject* player = nullptr;
    Quillomb::Content::CustomizationObjects objects;
    Quillomb::Content::SceneContent content;

    /// Builds the scene on the save in `folder` and runs its first frame.
    explicit CustomizationScene(const std::string& folder) {
        world.EmplaceService<Engine::DataFolder>(folder);
        world.EmplaceService<Engine::Settings>(world.log(), folder);
        world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
        content.assets = Quillomb::Content::LoadDataAssets(ContentDir());
        Quillomb::Content::CreateGameDataObject(world, content.assets);
        hub = Quillomb::Data::GameData::Instance();
        Quillomb::Content::SceneBuilder b(world);
        Engine::Transform& canvas = b.Canvas().transform();
        Engine::Transform& hud = b.Ui(canvas, "HUD", Quillomb::Content::kStretch).transform();
        time = &b.Waiting("Time").AddComponent<Quillomb::Game::GameTimeController>();
        b.Activate();
        player = &world.CreateObject("Player");
        objects = Quillomb::Content::BuildCustomization(b, content, canvas, hud, *time, *player);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(1.0 / 60);
    }
    CustomizationData& data() { return *hub->customiztionData; }
    Quillomb::Data::MoneyData& money() { return *hub->moneyData; }
    CustomizationSkinController& menu() { return *objects.menu; }
    Quillomb::Game::AnimalLook& playerLook() {
        return *player->GetComponent<Quillomb::Game::AnimalLook>();
    }
    Quillomb::Game::AnimalLook& previewLook() {
        return *objects.preview->GetComponent<Quillomb::Game::AnimalLook>();
    }
    AnimalBody& previewBody() { return *objects.preview->GetComponent<AnimalBody>(); }
    int Saves() {
        int n = 0;
        for (const auto& e : world.log().Entries())
            if (e.text.find("File saved at") != std::string::npos) ++n;
        return n;
    }
    /// The object at `path` below the root object "Canvas" (e.g. "CustomizationMenu/...").
    Engine::GameObject& Ui(const std::string& path) {
        Engine::GameObject* canvas = world.Find("Canvas");
        EXPECT_NE(canvas, nullptr);
        Engine::Transform* t = canvas ? &canvas->transform() : nullptr;
        std::size_t from = 0;
        while (t && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            t = t->Find(path.substr(from, slash == std::string::npos ? slash : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    template <class T>
    T& UiComponent(const std::string& path) {
        return *Ui(path).GetComponent<T>();
    }
    /// Clicks the button at `path` under the menu's window, then runs a frame.
    void Click(const std::string& path) {
        UiComponent<Engine::Button>("CustomizationMenu/CustomizationWindow/" + path).Click();
        Step();
    }
    void Open() {
        UiComponent<Engine::Button>("HUD/CustomizationEntry/CustomizeButton").Click();
        Step();
    }
    void Close() { Click("CloseButton"); }
};

}  // namespace CustomizationTests
