/*
 * Checks the quality, sound and language rows of the settings screen, from a click on an arrow to
 * the stored value, the engine's state and the localised label. Screen builds a row around the
 * component under test and starts it; the tests then click its buttons and compare all these
 * places. Open replaces the World on the same data folder, and ApplyStoredSettings then does what
 * a game start does before a screen exists. Stored values that are out of range, of the wrong type
 * or unknown are fed in to pin down the fallback and its log entry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ContentDir.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "settings/GraphicSettingsController.h"
#include "settings/LanguageSettings.h"
#include "settings/QualityEnableDisableObject.h"
#include "settings/SoundSettings.h"
#include "settings/StoredSettings.h"

namespace {

namespace fs = std::filesystem;
using Quillomb::Menu::Settings::ApplyStoredSettings;
using Quillomb::Menu::Settings::GraphicSettingsController;
using Quillomb::Menu::Settings::LanguageSettings;
using Quillomb::Menu::Settings::SoundSettings;
using SoundState = SoundSettings::SoundState;

using TestSupport::ContentDir;

// A settings screen's row: its arrows and value label, and the component under test.
struct Row {
    // These point at components owned by the World, so a Row must not be used after the next Open.
    Engine::Button* left = nullptr;
    Engine::Button* right = nullptr;
    Engine::Text* label = nullptr;
};

class SettingsScreenTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("quillomb-settings-" + std::to_string(::getpid()));
    std::unique_ptr<Engine::World> world;
    Engine::Settings* settings = nullptr;
    Engine::TextService* texts = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Open();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    // A fresh World on the same data folder: the next start of the game.
    void Open() {
        // Destroying the old World first keeps two from using the folder at once. Both service
        // pointers are renewed below, while anything else taken from the old World dangles.
        world.reset();
        world = std::make_unique<Engine::World>(1);
        settings = &world->EmplaceService<Engine::Settings>(world->log(), dir.string());
        texts = &world->EmplaceService<Engine::TextService>(world->log(), ContentDir() + "/locale");
    }
    // Builds a row with two arrows and a label, wires them into a T, then activates it and steps
    // once so that it starts. Values the component should find at its start must be stored before
    // this call.
    template <class T>
    T& Screen(Row& row) {
        Engine::GameObject& go = world->CreateObject("Row");
        // Inactive until the wiring is done, so that the component does not come to life with null
        // buttons and label.
        go.SetActive(false);
        auto button = [&](const char* name) {
            Engine::GameObject& b = world->CreateObject(name, &go.transform());
            b.AddComponent<Engine::RectTransform>();
            return &b.AddComponent<Engine::Button>();
        };
        row.left = button("Left");
        row.right = button("Right");
        Engine::GameObject& l = world->CreateObject("Value", &go.transform());
        l.AddComponent<Engine::RectTransform>();
        row.label = &l.AddComponent<Engine::Text>();
        T& c = go.AddComponent<T>();
        c.moveLeftButton = row.left;
        c.moveRightButton = row.right;
        // The quality component names its label member differently from the others, and if
        // constexpr compiles only the branch that fits T.
        if constexpr (std::is_same_v<T, GraphicSettingsController>)
            c.textCurrentQuailty = row.label;
        else
            c.textCurrentState = row.label;
        go.SetActive(true);
        world->Step(0.016);  // Start
        return c;
    }
    int EngineLevel() { return world->Service<Engine::QualitySettings>().GetQualityLevel(); }
    float Volume() { return world->Service<Engine::Audio>().masterVolume(); }
};

// ---- quality --------------------------------------------------------------------------------

TEST_F(SettingsScreenTest, QualityArrowsWrapAtBothEndsAndStoreTheWrappedIndex) {
    settings->SetInt("indQual", 2);
    Row row;
    auto& graphics = Screen<GraphicSettingsController>(row);
    int changes = 0;
    // The event belongs to the class, not to this row, and the callback holds a reference to a
    // local. It must be removed before the test returns, or a later change would write to a dead
    // variable.
    auto token = GraphicSettingsController::QualityChanged.Add([&] { ++changes; });
    EXPECT_EQ(graphics.namesQualitySettings,
              (std::vector<std::string>{"QualityLow", "QualityMedium", "QualityHigh"}));
    EXPECT_EQ(row.label->text, "High");

    struct Step {
        Engine::Button* arrow;
        int level;
        const char* text;
    };
    // With three levels and a start at 2, right goes past the end to 0, left goes below 0 to 2,
    // left again gives 1 and right gives 2.
    for (const Step s : {Step{row.right, 0, "Low"}, Step{row.left, 2, "High"},
                         Step{row.left, 1, "Medium"}, Step{row.right, 2, "High"}}) {
        s.arrow->Click();
        // The fallback of -1 matches no level, so a missing entry cannot pass for level 0.
        EXPECT_EQ(settings->GetInt("indQual", -1), s.level);
        EXPECT_EQ(EngineLevel(), s.level);
        EXPECT_EQ(row.label->text, s.text);
    }
    EXPECT_EQ(changes, 4);
    GraphicSettingsController::QualityChanged.Remove(token);

    // Stored in the file and applied at the next start, before any screen opens.
    row.right->Click();
    // The click just before moved the stored index from 2 round to 0, which is what the new World
    // has to find.
    Open();
    ApplyStoredSettings(*world);
    EXPECT_EQ(EngineLevel(), 0);
    EXPECT_EQ(world->Service<Engine::QualitySettings>().current().drawDistance, 220);
}

TEST_F(SettingsScreenTest, WithoutAStoredIndexTheEnginesLevelShowsAndNothingIsStored) {
    // Sets the level in the engine only; the row must show it without writing it to the settings.
    world->Service<Engine::QualitySettings>().SetQualityLevel(1);
    Row row;
    Screen<GraphicSettingsController>(row);
    EXPECT_EQ(row.label->text, "Medium");
    EXPECT_EQ(EngineLevel(), 1);
    EXPECT_FALSE(settings->HasKey("indQual"));
    // The label is rewritten by the language change itself, with no step, and this must not store
    // an index either.
    texts->SetCurrentLanguage("de");
    EXPECT_EQ(row.label->text, "Mittel");
    EXPECT_FALSE(settings->HasKey("indQual"));
}

TEST_F(SettingsScreenTest, AStoredIndexOutsideTheLevelsIsWrappedBeforeUse) {
    // The wrap is no remainder: 7 modulo 3 would be 1, but an index past the end goes to the first
    // level, 0, and one below zero goes to the last, 2.
    for (const auto& [stored, level] : {std::pair{7, 0}, std::pair{-4, 2}}) {
        Open();
        settings->SetInt("indQual", stored);
        ApplyStoredSettings(*world);
        EXPECT_EQ(EngineLevel(), level) << stored;
        Row row;
        Screen<GraphicSettingsController>(row);
        EXPECT_EQ(EngineLevel(), level) << stored;
        row.right->Click();  // steps from the stored value: 8 and -3 wrap to 0 and 2
        EXPECT_EQ(settings->GetInt("indQual"), level) << stored;
    }
}

TEST_F(SettingsScreenTest, AStoredQualityThatIsNoWholeNumberGivesTheDefaultLevel) {
    const int kDefault = Engine::QualitySettings().GetQualityLevel();
    ASSERT_EQ(kDefault, 2);  // the richest level
    // The lambdas reach settings through the fixture when they are called, so they write to the
    // World that Open has just made. The text "1" and the float 1.0 must be refused too: accepting
    // either would give level 1 instead of the default 2.
    const std::function<void()> bad[] = {
        [&] { settings->SetString("indQual", "1"); },
        [&] { settings->SetString("indQual", "QualityMedium"); },
        [&] { settings->SetFloat("indQual", 1.0f); },
        [&] { settings->SetFloat("indQual", 0.5f); },
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        Open();
        bad[i]();
        // Saved explicitly, so that the bad value is in the file before the World is replaced.
        ASSERT_TRUE(settings->Save());
        Open();  // read back from the file, as at the next start
        ApplyStoredSettings(*world);
        EXPECT_EQ(EngineLevel(), kDefault);
        // The whole log is searched for a warning that names the key, as other entries may come
        // before or after it.
        bool warned = false;
        for (const auto& e : world->log().Entries())
            warned = warned || (e.level == Engine::LogLevel::Warning &&
                                e.text.find("indQual") != std::string::npos);
        EXPECT_TRUE(warned);
        Row row;
        Screen<GraphicSettingsController>(row);
        EXPECT_EQ(EngineLevel(), kDefault);
        EXPECT_EQ(row.label->text, "High");
        // From the default 2 the left arrow gives 1, and the whole number written now replaces the
        // bad value.
        row.left->Click();  // steps from the default level and stores a good index
        EXPECT_EQ(settings->GetInt("indQual", -1), 1);
        EXPECT_EQ(EngineLevel(), 1);
    }
}

TEST_F(SettingsScreenTest, AnObjectMarkedForALevelShowsThereAndAbove) {
    Row row;
    Screen<GraphicSettingsController>(row);  // at High (2)
    Engine::GameObject& shown = world->CreateObject("Grass");
    // The rule sits on an object of its own, so switching the grass off does not switch off the
    // rule with it.
    auto& rule = world->CreateObject("Rule").AddComponent<QualityEnableDisableObject>();
    rule.enableDisableObject = &shown;
    // The middle flag means level 1 and up, not level 1 alone: the object shows at 2 as well, and
    // only 0 hides it.
    rule.enableForMiddle = true;
    world->Step(0.016);
    EXPECT_TRUE(shown.activeSelf());
    // The right arrow goes from 2 round to 0, then to 1 and 2. No step lies between a click and
    // its check, so the rule has to react to the change itself.
    for (const auto& [arrow, active] : {std::pair{row.right, false},    // 0
                                        std::pair{row.right, true},     // 1
                                        std::pair{row.right, true}}) {  // 2
        arrow->Click();
        EXPECT_EQ(shown.activeSelf(), active) << "level " << EngineLevel();
    }
    // The flag changes after the rule has started and counts from the next quality change, here
    // the wrap from 2 to 0.
    rule.enableForLow = true;
    row.right->Click();  // 0
    EXPECT_TRUE(shown.activeSelf());
}

// ---- sound ----------------------------------------------------------------------------------

TEST_F(SettingsScreenTest, EitherSoundArrowTogglesStoresAndAppliesTheVolume) {
    struct Case {
        const char* stored;  // nullptr: none
        float startVolume;
        const char* afterFirst;
        float volume;
    };
    for (const Case c :
         {Case{"Off", 0, "On", 1}, Case{"On", 1, "Off", 0}, Case{nullptr, 1, "Off", 0}}) {
        Open();
        if (c.stored) settings->SetString("sndState", c.stored);
        Row row;
        Screen<SoundSettings>(row);
        const std::string name = c.stored ? c.stored : "(none)";
        EXPECT_FLOAT_EQ(Volume(), c.startVolume) << name;
        // With only two states both arrows do the same thing: left flips the state here and right
        // flips it back below.
        row.left->Click();
        EXPECT_EQ(settings->GetString("sndState"), c.afterFirst) << name;
        EXPECT_FLOAT_EQ(Volume(), c.volume) << name;
        EXPECT_EQ(row.label->text, c.afterFirst) << name;
        row.right->Click();  // the other arrow toggles back
        // The volume is either 0 or 1, so one minus the last value is the opposite state.
        EXPECT_FLOAT_EQ(Volume(), 1 - c.volume) << name;
    }
}

TEST_F(SettingsScreenTest, SoundOffStaysLocalisedAcrossALanguageChangeAndAppliesAtStart) {
    Row row;
    Screen<SoundSettings>(row);
    row.right->Click();
    EXPECT_EQ(row.label->text, "Off");
    texts->SetCurrentLanguage("de");
    // Only the label is translated; the store keeps the plain names "On" and "Off", whatever the
    // language.
    EXPECT_EQ(row.label->text, "Aus");
    texts->SetCurrentLanguage("fr");
    EXPECT_EQ(row.label->text, "Désactivé");

    Open();
    ApplyStoredSettings(*world);
    EXPECT_FLOAT_EQ(Volume(), 0);

    // A name the game did not write is logged and reads as on.
    settings->SetString("sndState", "Loud");
    // Reading the state is what logs the unknown name, so this call must come before the look at
    // the last log entry.
    EXPECT_EQ(SoundSettings::CurrentSoundState(*world), SoundState::On);
    EXPECT_EQ(world->log().Entries().back().text,
              "Unknown sound state in the settings: Loud; sound stays on");
}

// ---- language -------------------------------------------------------------------------------

TEST_F(SettingsScreenTest, LanguageArrowsWalkEveryShippedLanguageAndWrap) {
    // The arrows follow this order, so the names expected below depend on it.
    ASSERT_EQ(texts->LanguageCodes(), (std::vector<std::string>{"en", "de", "es", "fr"}));
    Row row;
    auto& languages = Screen<LanguageSettings>(row);
    EXPECT_EQ(row.label->text, "English");
    const char* forward[] = {"Deutsch", "Español", "Français", "English"};
    for (const char* name : forward) {
        row.right->Click();
        EXPECT_EQ(row.label->text, name);
        // The text "languageN" holds a language's name in that language, so it shows that the
        // texts themselves have switched, not just the label.
        EXPECT_EQ(texts->Get("languageN"), name);
    }
    row.left->Click();  // from the first to the last
    EXPECT_EQ(texts->CurrentLanguage(), "fr");
    EXPECT_EQ(languages.currentLocalization, "fr");

    // A code that is not in the list counts as the first: next is the second.
    languages.currentLocalization = "xx";
    // Index 0 for an unknown code makes the next language index 1, which is "de".
    EXPECT_EQ(languages.GetCurrentLanguageSequenceIndex("xx"), 0);
    languages.ChangeLanguageNext();
    EXPECT_EQ(texts->CurrentLanguage(), "de");
}

TEST_F(SettingsScreenTest, ALanguageChangeRewritesTheOtherRowsAndIsKeptForTheNextStart) {
    ApplyStoredSettings(*world);
    // Stored after the settings were applied, so it is the quality row that picks up level 0 when
    // it starts.
    settings->SetInt("indQual", 0);
    Row quality, sound, language;
    Screen<GraphicSettingsController>(quality);
    Screen<SoundSettings>(sound);
    Screen<LanguageSettings>(language);
    // One click has to rewrite all three labels at once; no step runs before they are read.
    language.right->Click();
    EXPECT_EQ(quality.label->text, "Niedrig");
    EXPECT_EQ(sound.label->text, "An");
    EXPECT_EQ(language.label->text, "Deutsch");
    EXPECT_EQ(settings->GetString("language"), "de");

    Open();
    ApplyStoredSettings(*world);
    EXPECT_EQ(texts->CurrentLanguage(), "de");

    // A stored language that is not shipped is logged; the texts stay in English.
    settings->SetString("language", "tlh");
    Open();
    // Written again in the new World, so the unknown code is certain to be there when the settings
    // are applied.
    settings->SetString("language", "tlh");
    ApplyStoredSettings(*world);
    EXPECT_EQ(texts->CurrentLanguage(), "en");
    EXPECT_EQ(world->log().Entries().back().text,
              "The stored language 'tlh' is not shipped; the texts stay in en");
}

}  // namespace
