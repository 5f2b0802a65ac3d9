/*
 * Checks how key bindings and access settings are read from the settings store, changed, applied
 * to the running World and found again after a restart. The fixture keeps one data folder per test
 * and plays a restart by replacing the World on it, so what survives must have gone through that
 * folder. Tests usually apply the stored settings first, then act through KeyBindings,
 * AccessSettings or the ControlsList component, and read the outcome from the input, the texts,
 * the log and the store. Input events are followed by a World step before their effect is read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ContentDir.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/TextScale.h"
#include "settings/AccessSettings.h"
#include "settings/ControlsList.h"
#include "settings/KeyBindings.h"
#include "settings/StoredSettings.h"

namespace {

namespace fs = std::filesystem;
using Engine::Key;
using Quillomb::Menu::Settings::AccessSettings;
using Quillomb::Menu::Settings::ControlsList;
using Quillomb::Menu::Settings::KeyBindings;
using Action = KeyBindings::Action;

class KeyAndAccessSettings : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quillomb-controls-" + std::to_string(::getpid()));
    std::unique_ptr<Engine::World> world;
    // Owned by the World, so it is valid only until the next Open, which sets it again.
    Engine::Settings* settings = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Open();
    }
    void TearDown() override {
        // The World goes before its folder, so that its services are gone when the files are
        // removed.
        world.reset();
        fs::remove_all(dir);
    }
    // The next start of the game on the same data folder.
    void Open() {
        // The old World is destroyed before the new one is built, so two never share the folder.
        // Every reference a test took from the old World, services and objects alike, dangles from
        // here on.
        world.reset();
        world = std::make_unique<Engine::World>(1);
        settings = &world->EmplaceService<Engine::Settings>(world->log(), dir.string());
        world->EmplaceService<Engine::TextService>(world->log(),
                                                   TestSupport::ContentDir() + "/locale");
    }
    Engine::Input& Input() { return world->Service<Engine::Input>(); }
    std::string LastLog() {
        const auto& entries = world->log().Entries();
        return entries.empty() ? "" : entries.back().text;
    }
};

TEST_F(KeyAndAccessSettings, StoredKeysAreReadAndBadOnesFallBackToTheirDefaults) {
    struct Case {
        const char* what;
        std::function<void(Engine::Settings&)> store;
        Action action;
        Key key;
        // Whether reading the bindings must add to the log; only the growth is checked, not the
        // text.
        bool warned;
    };
    const Case cases[] = {
        {"a stored key", [](auto& s) { s.SetString("key.jump", "k"); }, Action::Jump, Key::K,
         false},
        {"no key's name", [](auto& s) { s.SetString("key.jump", "hyper"); }, Action::Jump,
         Key::Space, true},
        {"a number", [](auto& s) { s.SetInt("key.sprint", 3); }, Action::Sprint, Key::LeftShift,
         true},
        {"two actions on one key: the later one falls back",
         [](auto& s) {
             // Both actions ask for K. Jump keeps it, and Attack goes back to its default J with a
             // warning.
             s.SetString("key.jump", "k");
             s.SetString("key.attack", "k");
         },
         Action::Attack, Key::J, true},
        {"a default taken: its action takes the taker's default",
         [](auto& s) { s.SetString("key.jump", "w"); }, Action::Forward, Key::Space, false},
    };
    for (const Case& c : cases) {
        // The cases share one World, so the keys of the case before must be cleared first.
        settings->DeleteAll();
        c.store(*settings);
        // Counted just before the bindings are built, because the log still holds the warnings of
        // earlier cases.
        const std::size_t before = world->log().Entries().size();
        const KeyBindings bindings(*world);
        EXPECT_EQ(bindings.KeyOf(c.action), c.key) << c.what;
        EXPECT_EQ(world->log().Entries().size() > before, c.warned) << c.what;
        // Whatever was stored, no two actions share a key.
        for (int i = 0; i < static_cast<int>(KeyBindings::kCount); ++i)
            for (int j = 0; j < i; ++j)
                EXPECT_NE(bindings.KeyOf(static_cast<Action>(i)),
                          bindings.KeyOf(static_cast<Action>(j)))
                    << c.what;
    }
}

TEST_F(KeyAndAccessSettings, ARebindSwapsAUsedKeyIsAppliedAndKeptAndResetBringsTheDefaults) {
    Quillomb::Menu::Settings::ApplyStoredSettings(*world);
    KeyBindings bindings(*world);
    // Rebind returns the action that had to give up the key, or Action::Count when the key was
    // free, as R is here.
    EXPECT_EQ(bindings.Rebind(Action::Sprint, Key::R), Action::Count);
    // A swap: Attack takes Space from Jump, and Jump receives J, the key Attack had until now.
    EXPECT_EQ(bindings.Rebind(Action::Attack, Key::Space), Action::Jump);
    EXPECT_EQ(bindings.KeyOf(Action::Jump), Key::J);
    EXPECT_EQ(settings->GetString("key.sprint"), "r");
    EXPECT_FALSE(settings->HasKey("key.forward")) << "defaults are not stored";
    EXPECT_EQ(Input().KeysOf("Shift"), std::vector<Key>{Key::R});
    // Only the keyboard half of Fire1 follows the rebind; the mouse button stays beside it.
    EXPECT_EQ(Input().KeysOf("Fire1"), (std::vector<Key>{Key::Space, Key::Mouse0}));
    // The prompts name the chosen keys.
    auto& texts = world->Service<Engine::TextService>();
    EXPECT_NE(texts.Get("HelpSprint").find("R"), std::string::npos) << texts.Get("HelpSprint");

    Open();
    Quillomb::Menu::Settings::ApplyStoredSettings(*world);
    // A new KeyBindings is needed here, since the one above was built on the World that Open
    // destroyed.
    EXPECT_EQ(KeyBindings(*world).KeyOf(Action::Sprint), Key::R);
    EXPECT_EQ(Input().KeysOf("Jump"), std::vector<Key>{Key::J});
    Input().KeyDown(Key::R);
    world->Step(0.02);
    EXPECT_TRUE(Input().GetButton("Shift"));

    KeyBindings(*world).Reset();
    // Reset removes the stored entry instead of writing the default into it, and the input map
    // follows without a step.
    EXPECT_FALSE(settings->HasKey("key.sprint"));
    EXPECT_EQ(Input().KeysOf("Shift"), std::vector<Key>{Key::LeftShift});
}

TEST_F(KeyAndAccessSettings, PromptsFollowTheDeviceInUse) {
    Quillomb::Menu::Settings::ApplyStoredSettings(*world);
    auto& texts = world->Service<Engine::TextService>();
    EXPECT_EQ(texts.Get("HelpJump"), "Space: jump");
    // One event from another device is enough to switch the prompts, once the World has stepped.
    Input().PadButtonChanged(Engine::PadButton::A, true);
    world->Step(0.02);
    EXPECT_EQ(texts.Get("HelpJump"), "A: jump");
    Input().TouchBegan(1, {5, 5});
    world->Step(0.02);
    EXPECT_EQ(texts.Get("tutorialAttack"), "Attack with the Attack button.");
    texts.SetCurrentLanguage("de");
    // The key press brings the keyboard prompts back after the touch, this time from the German
    // texts.
    Input().KeyDown(Key::W);
    world->Step(0.02);
    EXPECT_EQ(texts.Get("HelpJump"), "Leertaste: springen") << "key names in the language";

    // A phone starts with its touch screen's texts, before anything is touched (in the stored
    // language).
    Open();
    // The platform is set before the stored settings are applied, so the first prompts can already
    // depend on it. The German set before Open carries over.
    world->Service<Engine::Application>().SetMobilePlatform(true);
    Quillomb::Menu::Settings::ApplyStoredSettings(*world);
    world->Step(0.02);
    EXPECT_EQ(world->Service<Engine::TextService>().Get("tutorialJump"),
              "Spring mit der Sprungtaste. Sprint lässt dich rennen.");
}

TEST_F(KeyAndAccessSettings, AccessSettingsStepStoreApplyAndABadValueReadsAsTheDefault) {
    settings->SetString("textSize", "Huge");
    AccessSettings::ApplyStored(*world);
    EXPECT_EQ(LastLog(),
              "The stored setting 'textSize' is not one of its choices (Huge); it stays at Normal");
    EXPECT_FLOAT_EQ(Engine::TextScale::Of(*world), 1);

    // Step returns the index of the new choice: from Normal at 0 to Large at 1, and the next step
    // wraps to 0.
    EXPECT_EQ(AccessSettings::Step(*world, AccessSettings::Setting::TextSize, 1), 1);
    EXPECT_EQ(settings->GetString("textSize"), "Large");
    EXPECT_FLOAT_EQ(Engine::TextScale::Of(*world), 1.2f) << "applied at once";
    EXPECT_EQ(AccessSettings::Step(*world, AccessSettings::Setting::TextSize, 1), 0)
        << "after the last, the first";
    EXPECT_FLOAT_EQ(Engine::TextScale::Of(*world), 1);

    // A negative step is allowed too, and with nothing stored it lands on RedGreen.
    AccessSettings::Step(*world, AccessSettings::Setting::ColourVision, -1);
    EXPECT_EQ(settings->GetString("colourVision"), "RedGreen");
    EXPECT_TRUE(AccessSettings::RedGreenSafe(*world));
    AccessSettings::Step(*world, AccessSettings::Setting::Rumble, 1);
    EXPECT_EQ(settings->GetString("rumble"), "Off");
    EXPECT_FALSE(AccessSettings::RumbleOn(*world));

    Open();
    AccessSettings::ApplyStored(*world);
    EXPECT_TRUE(AccessSettings::RedGreenSafe(*world));
}

TEST_F(KeyAndAccessSettings, TheListWaitsForAKeyAndEscapeGivesUpWithoutClosingIt) {
    Quillomb::Menu::Settings::ApplyStoredSettings(*world);
    Engine::GameObject& panel = world->CreateObject("ControlsPanel");
    // The panel stays inactive until its rows and close button are filled in, so the list does not
    // start with empty pointers.
    panel.SetActive(false);
    auto& list = panel.AddComponent<ControlsList>();
    auto button = [&](const std::string& name) {
        Engine::GameObject& b = world->CreateObject(name, &panel.transform());
        b.AddComponent<Engine::RectTransform>();
        return &b.AddComponent<Engine::Button>();
    };
    for (std::size_t i = 0; i < KeyBindings::kCount; ++i) {
        Engine::Button* b = button("Row" + std::to_string(i));
        Engine::GameObject& label = world->CreateObject("Key", &b->transform());
        // The row index is the action's number, which is what lets the test look up Jump's row by
        // a cast below.
        list.rows[i] = {b, &label.AddComponent<Engine::Text>()};
    }
    list.closeButton = button("CloseButton");
    panel.SetActive(true);
    world->Step(0.02);
    const auto& jump = list.rows[static_cast<std::size_t>(Action::Jump)];
    EXPECT_EQ(jump.key->text, "Space");

    jump.button->Click();
    EXPECT_EQ(jump.key->text, "Press a key");
    EXPECT_FALSE(list.closeButton->IsInteractable()) << "the back key must not close the list";
    Input().KeyDown(Key::Escape);
    world->Step(0.02);
    // Action::Count stands for no action waiting, the same marker that Rebind returns for a free
    // key.
    EXPECT_EQ(list.waiting(), Action::Count);
    EXPECT_EQ(jump.key->text, "Space");
    EXPECT_FALSE(list.closeButton->IsInteractable()) << "not in the frame of that Escape";
    // The close button needs both the release of Escape and another step; otherwise the key press
    // that ended the waiting could close the list as well.
    Input().KeyUp(Key::Escape);
    world->Step(0.02);
    EXPECT_TRUE(list.closeButton->IsInteractable());

    jump.button->Click();
    Input().KeyDown(Key::K);
    world->Step(0.02);
    EXPECT_EQ(jump.key->text, "K");
    // Read through new bindings, so the key must have reached the store and not just the label.
    EXPECT_EQ(KeyBindings(*world).KeyOf(Action::Jump), Key::K);
}

}  // namespace
