// The settings screen in the real scenes, and the art every scene names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "content/DataAssets.h"
#include "content/FamilyPortraits.h"
#include "content/Scenes.h"
#include "content/Sprites.h"
#include "customization/PlayerCustomization.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Rendering.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "family/FamilyElement.h"
#include "hud/HUDController.h"
#include "hud/TextMesh.h"
#include "progression/GameData.h"
#include "progression/UpgradeData.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

using TestSupport::ContentDir;

// "Canvas/PauseScreen/SettingsPanel": where an object hangs, for messages.
std::string PathOf(const Engine::GameObject& go) {
    // Grows from the object towards the root, putting each parent in front: "SettingsPanel", then
    // "PauseScreen/SettingsPanel", then "Canvas/PauseScreen/SettingsPanel". ButtonAt compares
    // against the result, so the format matters beyond messages.
    std::string path = go.name;
    for (const Engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Starts the shipped game with its settings kept in the scratch folder. That start also leaves the
// sprites cache there, which the two cache tests read and overwrite.
class SettingsAndArtTest : public ::testing::Test {
  protected:
    TestSupport::ScratchFolder folder{"quillomb-art"};
    // Reads the folder member, so it has to be declared after it.
    fs::path dir = folder.path();
    std::unique_ptr<Engine::World> world;

    void SetUp() override {
        TestSupport::GameStart start;
        start.settingsInFolder = true;
        world = TestSupport::StartShippedGame(folder.path(), start);
    }
    void TearDown() override { world.reset(); }
    // Five frames follow the load so that the scene's objects have started and filled in their
    // labels before a test looks at them.
    void Load(const std::string& scene) {
        world->scenes().LoadScene(scene);
        world->Run(5, 0.1);
    }
    // Buttons are found by full path because the same name occurs in several places: the main menu
    // and the pause window each have a SettingsButton.
    Engine::Button& ButtonAt(const std::string& path) {
        for (auto* b : world->FindObjectsOfType<Engine::Button>())
            if (PathOf(b->gameObject()) == path) return *b;
        ADD_FAILURE() << "no active button at " << path;
        // Gives the function something to return after a miss. The failure is already recorded,
        // and the test can run on.
        static Engine::Button none;
        return none;
    }
    std::vector<Engine::Text*> VisibleTexts() {
        std::vector<Engine::Text*> out;
        for (auto* t : world->FindObjectsOfType<Engine::Text>())
            if (t->isActiveAndEnabled() && !t->text.empty()) out.push_back(t);
        return out;
    }
    // Fails for every visible label that still reads as the English text of a key whose text in
    // `code` is different: a label the language change did not reach.
    void ExpectEveryVisibleTextIn(const std::string& code) {
        const auto& texts = world->Service<Engine::TextService>();
        // Turns the English table round, from text to key. Where two keys share one English text,
        // emplace keeps the first, and the label is then judged by that key's translation.
        std::map<std::string, std::string> english;  // text -> key
        for (const std::string& key : texts.Keys("en"))
            if (const std::string* t = texts.TextIn("en", key)) english.emplace(*t, key);
        for (Engine::Text* label : VisibleTexts()) {
            // A label that matches no English entry is passed over, be it translated already or
            // put together from parts. For German, a label still reading "High" is found under its
            // key, whose text there is "Hoch", and fails.
            auto it = english.find(label->text);
            if (it == english.end()) continue;
            const std::string* translated = texts.TextIn(code, it->second);
            // A word spelled the same in both languages is no failure, and neither is a key
            // without a text in the other language.
            if (translated && *translated != label->text)
                ADD_FAILURE() << PathOf(label->gameObject()) << " still shows \"" << label->text
                              << "\" (key \"" << it->second << "\"), not \"" << *translated << "\"";
        }
    }
    // Compares the whole label, so part of a longer text does not count.
    bool Visible(const std::string& text) {
        for (Engine::Text* label : VisibleTexts())
            if (label->text == text) return true;
        return false;
    }
};

TEST_F(SettingsAndArtTest, AChangedLanguageRewritesEveryVisibleTextOfTheMenu) {
    Load("menu");
    ButtonAt("Canvas/MainMenu/SettingsButton").Click();
    world->Step(0.1);
    // The English texts are checked first, so the German ones below can only come from the click
    // on the arrow.
    EXPECT_TRUE(Visible("English"));
    EXPECT_TRUE(Visible("High"));
    ButtonAt("Canvas/SettingsPanel/LanguageRow/RightArrow").Click();
    // No step after the click: the labels have to be rewritten during the language change, not a
    // frame later.
    EXPECT_TRUE(Visible("Deutsch"));
    EXPECT_TRUE(Visible("Grafik"));
    EXPECT_TRUE(Visible("Hoch"));
    EXPECT_TRUE(Visible("Einstellungen"));
    EXPECT_TRUE(Visible("Werbe-Einwilligung: Unbekannt"));
    ExpectEveryVisibleTextIn("de");
    // The main menu behind the panel follows too.
    ButtonAt("Canvas/SettingsPanel/CloseSettingsButton").Click();
    EXPECT_TRUE(Visible("Spielen"));
    ExpectEveryVisibleTextIn("de");
}

TEST_F(SettingsAndArtTest, ThePauseWindowsSettingsChangeTheGameAtOnce) {
    Load("game");
    ButtonAt("Canvas/HUD/PauseButton").Click();
    ButtonAt("Canvas/PauseScreen/SettingsButton").Click();
    world->Step(0.1);
    auto& quality = world->Service<Engine::QualitySettings>();
    // Quality starts at level 2; one click to the left gives 1, labelled "Medium".
    EXPECT_EQ(quality.GetQualityLevel(), 2);
    ButtonAt("Canvas/PauseScreen/SettingsPanel/QualityRow/LeftArrow").Click();
    EXPECT_EQ(quality.GetQualityLevel(), 1);
    // The fallback of -1 is no level the test expects, so a value that was never stored cannot
    // pass for the new one.
    EXPECT_EQ(world->Service<Engine::Settings>().GetInt("indQual", -1), 1);
    EXPECT_TRUE(Visible("Medium"));

    ButtonAt("Canvas/PauseScreen/SettingsPanel/SoundRow/RightArrow").Click();
    // The volume is read from the audio service and not from the label, to show that the switch
    // reaches the sound itself.
    EXPECT_FLOAT_EQ(world->Service<Engine::Audio>().masterVolume(), 0);
    EXPECT_TRUE(Visible("Off"));

    ButtonAt("Canvas/PauseScreen/SettingsPanel/LanguageRow/LeftArrow").Click();  // to French
    EXPECT_TRUE(Visible("Français"));
    EXPECT_TRUE(Visible("Moyenne"));
    EXPECT_TRUE(Visible("Désactivé"));
    EXPECT_TRUE(Visible("Niveau 1"));  // the HUD's level under the window
    ExpectEveryVisibleTextIn("fr");
    // Both windows are closed before the last check, so that the texts of the game's own screen
    // are looked at in French as well.
    ButtonAt("Canvas/PauseScreen/SettingsPanel/CloseSettingsButton").Click();
    ButtonAt("Canvas/PauseScreen/ContinueButton").Click();
    world->Step(0.1);
    EXPECT_TRUE(Visible("Boutique"));
    ExpectEveryVisibleTextIn("fr");
}

// The first start keeps the decoded pictures in the data folder; a later one reads them back as
// they were decoded, and a damaged copy is decoded again and replaced.
TEST_F(SettingsAndArtTest, ALaterStartReadsThePicturesTheFirstDecoded) {
    const fs::path cache = dir / "sprites.cache";
    ASSERT_TRUE(fs::exists(cache));  // written by SetUp's start
    // The reference for all comparisons: its pictures come straight from the bundle, with no cache
    // involved.
    Engine::World decoded(3);        // no data folder: decodes the bundle
    const std::vector<std::string> names = Content::LoadSprites(decoded, ContentDir());
    ASSERT_FALSE(names.empty());
    // Compares the list of names in order, then size and every pixel byte of each picture, between
    // the reference world and the one passed in.
    auto expectSame = [&](Engine::World& w, const std::vector<std::string>& got) {
        EXPECT_EQ(got, names);
        for (const std::string& name : names) {
            const auto a = decoded.Service<Engine::Rendering>().FindSprite(name);
            const auto b = w.Service<Engine::Rendering>().FindSprite(name);
            ASSERT_TRUE(a && b) << name;
            EXPECT_EQ(b->texture()->width(), a->texture()->width()) << name;
            EXPECT_EQ(b->texture()->height(), a->texture()->height()) << name;
            EXPECT_TRUE(std::ranges::equal(b->texture()->pixels(), a->texture()->pixels())) << name;
        }
    };
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // The bytes as the first start wrote them, kept both as the source of the damaged copy and for
    // the comparison at the end.
    const std::vector<char> written = read(cache);
    {
        Engine::World later(3);
        // The data folder has to be in place before the sprites are loaded, since the loader finds
        // the cache through it.
        later.EmplaceService<Engine::DataFolder>(dir.string());
        expectSame(later, Content::LoadSprites(later, ContentDir()));
    }
    std::vector<char> damaged = written;
    // An exclusive or with a value other than zero always changes the byte, so the copy is sure to
    // differ from what was written.
    damaged[damaged.size() / 2] ^= 0x5a;
    std::ofstream(cache, std::ios::binary | std::ios::trunc).write(damaged.data(), damaged.size());
    {
        Engine::World later(3);
        later.EmplaceService<Engine::DataFolder>(dir.string());
        expectSame(later, Content::LoadSprites(later, ContentDir()));
        EXPECT_FALSE(later.log().Contains("skipped"));
    }
    // Equal to the last byte: the same bundle decoded again must produce the same file.
    EXPECT_EQ(read(cache), written);
}

// A sprites cache whose checksum matches but whose pictures are not the bundle's (shrunk to
// 1 x 1, or one of them missing) is kept aside as it was, and the bundle decoded and the file
// written anew.
TEST_F(SettingsAndArtTest, PicturesThatAreNotTheBundlesAreKeptAsideAndDecodedAnew) {
    const fs::path cache = dir / "sprites.cache";
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<std::uint8_t> good = read(cache);
    // The file in its parts: head (magic, version, key), then per picture its name and pixels.
    struct Picture {
        std::string name;
        std::int32_t width, height;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Picture> pictures;
    std::uint32_t count = 0;
    // The head takes the first 20 bytes and the picture count the next four, so the first picture
    // starts at byte 24.
    std::memcpy(&count, good.data() + 20, 4);
    std::size_t at = 24;
    for (std::uint32_t i = 0; i < count; ++i) {
        Picture p;
        std::uint32_t length = 0;
        // Each picture is a four-byte name length, the name, width and height of four bytes each,
        // then four bytes per pixel. A 1 x 1 picture with a three-letter name takes 4 + 3 + 8 + 4
        // = 19 bytes. Names of any length leave the numbers unaligned, hence memcpy instead of a
        // pointer cast.
        std::memcpy(&length, good.data() + at, 4);
        p.name.assign(reinterpret_cast<const char*>(good.data() + at + 4), length);
        at += 4 + length;
        std::memcpy(&p.width, good.data() + at, 4);
        std::memcpy(&p.height, good.data() + at + 4, 4);
        at += 8;
        const std::size_t size = std::size_t(p.width) * std::size_t(p.height) * 4;
        p.rgba.assign(good.begin() + std::ptrdiff_t(at), good.begin() + std::ptrdiff_t(at + size));
        at += size;
        pictures.push_back(std::move(p));
    }
    // The second picture is erased further down, so there must be at least two.
    ASSERT_GE(pictures.size(), 2u);
    // Builds a whole cache file from a list of pictures: the original head, a count taken from the
    // list, the pictures, and the checksum.
    auto file = [&](const std::vector<Picture>& list) {
        std::vector<std::uint8_t> b(good.begin(), good.begin() + 20);
        auto put = [&b](const void* v, std::size_t n) {
            const auto* p = static_cast<const std::uint8_t*>(v);
            b.insert(b.end(), p, p + n);
        };
        const auto n = static_cast<std::uint32_t>(list.size());
        put(&n, 4);
        for (const Picture& p : list) {
            const auto length = static_cast<std::uint32_t>(p.name.size());
            put(&length, 4);
            put(p.name.data(), length);
            put(&p.width, 4);
            put(&p.height, 4);
            put(p.rgba.data(), p.rgba.size());
        }
        // Taken over everything put in so far, so it has to come last. It makes the altered files
        // pass the checksum, leaving the pictures themselves as the only thing wrong.
        const std::uint64_t h = Engine::CacheChecksum(b.data(), b.size());
        put(&h, 8);
        return b;
    };
    // Rebuilding the unchanged list must give the original file. Without this, a slip in the
    // layout here could be what the game rejects in the rounds below.
    ASSERT_EQ(file(pictures), good) << "the test writes the game's layout";
    std::vector<Picture> tiny = pictures, missing = pictures;
    for (Picture& p : tiny) {
        p.width = p.height = 1;
        // Four bytes, which fits the new size of 1 x 1: the record stays well formed and only
        // differs from the bundle's picture.
        p.rgba = {255, 0, 255, 255};
    }
    missing.erase(missing.begin() + 1);
    for (const auto& broken : {file(tiny), file(missing)}) {
        std::ofstream(cache, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
        Engine::World later(3);
        later.EmplaceService<Engine::DataFolder>(dir.string());
        const std::vector<std::string> names = Content::LoadSprites(later, ContentDir());
        ASSERT_EQ(names.size(), pictures.size());
        for (const Picture& p : pictures) {
            const auto sprite = later.Service<Engine::Rendering>().FindSprite(p.name);
            ASSERT_TRUE(sprite) << p.name;
            // The width must be the one read from the good cache, not the 1 of the shrunken file.
            EXPECT_EQ(sprite->texture()->width(), p.width) << p.name;
        }
        EXPECT_TRUE(later.log().Contains("sprites cache " + cache.string() + " is damaged"));
        // Both rounds expect the same name, so after the second round it must hold the second file
        // and no longer the first.
        EXPECT_EQ(read(fs::path(cache.string() + ".unreadable.1")), broken);
        EXPECT_EQ(read(cache), good);
    }
}

// Every sprite that an image of any registered scene names, or that a screen puts into one
// later, is in the sprites bundle and drawable.
TEST_F(SettingsAndArtTest, EverySpriteAnySceneNamesIsInTheBundle) {
    // Loaded once more for the list of names it returns, which serves as the bundle's contents.
    const std::vector<std::string> names = Content::LoadSprites(*world, ContentDir());
    const std::set<std::string> bundle(names.begin(), names.end());
    EXPECT_TRUE(bundle.count("worldmap"));
    const auto& rendering = world->Service<Engine::Rendering>();
    const std::vector<std::string> scenes = world->scenes().SceneNames();
    // Without scenes the loop below would check nothing and still pass.
    ASSERT_GE(scenes.size(), 2u);
    for (const std::string& scene : scenes) {
        Load(scene);
        // Pictures the game films while it runs (the portrait, the customization preview) are
        // not in the bundle.
        std::set<std::string> filmed{Menu::Customization::PlayerCustomization::kAvatarSprite,
                                     Content::FamilyPortraits::kConsortSprite,
                                     Content::FamilyPortraits::kBabySprite};
        // emplace keeps the first object that names a sprite, so a missing one is reported once
        // per scene, with one place to look.
        std::map<std::string, std::string> named;  // sprite -> who names it
        auto name = [&](const std::string& sprite, const std::string& who) {
            if (!sprite.empty() && !filmed.count(sprite)) named.emplace(sprite, who);
        };
        // Passing true includes inactive images, so windows nobody has opened are covered too.
        for (auto* image : world->FindObjectsOfType<Engine::Image>(true))
            name(image->sprite, PathOf(image->gameObject()));
        for (auto* raw : world->FindObjectsOfType<Engine::RawImage>(true))
            if (!raw->textureId) name(raw->texture, PathOf(raw->gameObject()));
        for (auto* sprite : world->FindObjectsOfType<Game::SpriteRenderer>(true))
            name(sprite->sprite, PathOf(sprite->gameObject()));
        // These four names sit in the controller's fields and are not all in an image at the same
        // time, so a search through the images alone would miss some.
        for (auto* hud : world->FindObjectsOfType<Game::HUDController>(true))
            for (const std::string* s : {&hud->healthNormalSprite, &hud->healthInvincibleSprite,
                                         &hud->energyNormalSprite, &hud->energyInfiniteSprite})
                name(*s, "HUDController");
        for (auto* card : world->FindObjectsOfType<Family::FamilyElement>(true))
            name(card->playerAvatarSprite, PathOf(card->gameObject()));
        // Upgrade pictures come from the game data, which a scene may not have; in that case there
        // is nothing to add.
        if (auto* data = Data::GameData::Instance(); data && data->upgradeData)
            for (const auto& upgrade : *data->upgradeData)
                name(upgrade.Sprite(), "upgrade " + upgrade.Name());
        // A scene in which no sprite name was found would pass without having been checked.
        EXPECT_GT(named.size(), 0u) << scene;
        for (const auto& [sprite, who] : named) {
            EXPECT_TRUE(bundle.count(sprite))
                << "scene " << scene << ": " << who << " names the sprite \"" << sprite
                << "\", which the sprites bundle does not hold";
            // Being listed in the bundle is not enough: the rendering service must also find the
            // sprite under that name.
            EXPECT_TRUE(rendering.FindSprite(sprite)) << sprite;
        }
    }
}

}  // namespace
