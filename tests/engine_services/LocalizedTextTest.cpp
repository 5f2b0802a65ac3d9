/*
 * Checks that a label tied to a text key follows the language of the text service in its world.
 * Each test builds labels, switches the language and reads the label's text back. The cases cover
 * a label that other code has overwritten, one under an inactive panel, and a copy made from a
 * template.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Engine;

class LocalizedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.Write("en.json", R"({"language": {"code": "en", "name": "English", "font": "EnFont"},
                                "texts": {"Play": "Play", "Quit": "Quit"}})");
        dir.Write("de.json", R"({"language": {"code": "de", "name": "Deutsch", "font": "DeFont"},
                                "texts": {"Play": "Spielen", "Quit": "Beenden"}})");
        texts = &world.EmplaceService<TextService>(world.log(), dir.path());
    }
    // Takes the text from the current language before calling Localize, so the label shows its
    // key's own text when it starts to follow. A label showing anything else is left alone on a
    // language change.
    Text& Label(const std::string& key, Transform* parent = nullptr) {
        GameObject& go = world.CreateObject(key, parent);
        go.AddComponent<RectTransform>();
        auto& text = go.AddComponent<Text>();
        text.text = texts->Get(key);
        Localize(text, key);
        return text;
    }
    // Declared before the world, so it is destroyed after the world and the service that was given
    // its path.
    TempDir dir;
    World world;
    TextService* texts = nullptr;
};

TEST_F(LocalizedTextTest, ALanguageChangeRewritesTheLabelAndItsFont) {
    Text& play = Label("Play");
    texts->SetCurrentLanguage("de");
    EXPECT_EQ(play.text, "Spielen");
    EXPECT_EQ(play.font, "DeFont");
    texts->SetCurrentLanguage("en");
    EXPECT_EQ(play.text, "Play");
}

TEST_F(LocalizedTextTest, ALabelThatCodeWroteSinceIsLeftToThatCode) {
    Text& play = Label("Play");
    play.text = "Brask";  // a name written by a screen
    texts->SetCurrentLanguage("de");
    EXPECT_EQ(play.text, "Brask");
    play.text = "Spielen";  // the key's text again (in some language): followed again
    texts->SetCurrentLanguage("en");
    EXPECT_EQ(play.text, "Play");
}

TEST_F(LocalizedTextTest, AHiddenLabelCatchesUpWhenShownAndCopiesFollowOnTheirOwn) {
    GameObject& panel = world.CreateObject("Panel");
    Text& quit = Label("Quit", &panel.transform());
    GameObject& templ = world.CreateTemplate("Row");
    templ.AddComponent<RectTransform>();
    auto& rowText = templ.AddComponent<Text>();
    rowText.text = "Play";
    Localize(rowText, "Play");

    panel.SetActive(false);
    texts->SetCurrentLanguage("de");
    EXPECT_EQ(quit.text, "Quit");  // not while hidden
    panel.SetActive(true);
    EXPECT_EQ(quit.text, "Beenden");

    // A copy of a template made in English shows the current language when it appears, and
    // follows later changes without the template.
    GameObject& row = world.Instantiate(templ);
    auto* copy = row.GetComponent<Text>();
    EXPECT_EQ(copy->text, "Spielen");
    texts->SetCurrentLanguage("en");
    EXPECT_EQ(copy->text, "Play");
    world.Destroy(row);
    // A world step runs between Destroy and the language change, so the check covers a copy
    // destroyed in an earlier step.
    world.Step(0.016);
    texts->SetCurrentLanguage("de");  // the destroyed copy has let go of the event
    // The English switch had put this label back to "Quit", so "Beenden" shows that the event
    // still reaches the remaining labels.
    EXPECT_EQ(quit.text, "Beenden");
}

}  // namespace
