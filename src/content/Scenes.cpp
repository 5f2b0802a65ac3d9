/*
 * Turns scenes.json into checked SceneValues and prepares what the "menu" and "game" scenes are
 * built from. Small readers fetch one field each and stop at the first bad one with a ContentError
 * that names its place. RegisterScenes loads the language, sprites and theme, then gathers
 * settings, clips and templates in one shared SceneContent. Both scene builders receive that same
 * object, so nothing is read twice for them. The order of its steps matters, because later ones
 * use what earlier ones stored, and the scenes are registered last.
 */
#include "content/Scenes.h"

#include <cmath>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "content/AltCharacter.h"
#include "content/ContentError.h"
#include "content/Localization.h"
#include "content/Props.h"
#include "content/QuestContent.h"
#include "content/SceneBuilder.h"
#include "content/ShopScreen.h"
#include "content/Sprites.h"
#include "content/UiTheme.h"
#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/audio/Audio.h"
#include "engine/render/Rendering.h"
#include "hud/Popup.h"
#include "hud/PopupController.h"
#include "hud/TextMesh.h"
#include "settings/StoredSettings.h"

namespace Quillomb::Content {

namespace {

using nlohmann::json;

constexpr const char* kFile = "scenes.json";

// --- scene values ---------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& field, const std::string& problem) {
    throw ContentError(kFile, field, problem);
}

// Returns a reference into the parsed tree, so the root must outlive it. The object check comes
// first because find on any other JSON type just reports no match, and a wrong type would then be
// described as a missing key. Using find also matters: operator[] on a const json requires the key
// to exist.
const json& Field(const json& node, const std::string& path, const std::string& key) {
    if (!node.is_object()) Fail(path, "must be an object");
    auto it = node.find(key);
    if (it == node.end()) Fail(path + "." + key, "is missing");
    return *it;
}

float Number(const json& node, const std::string& path, const std::string& key) {
    // Accepts whole numbers as well as fractions: 5 becomes 5.0f, while 1e39 fits a double but is
    // refused here. No sign or range is checked, so a caller that needs limits adds them, as
    // comboCooldown does.
    const json& v = Field(node, path, key);
    // Beyond a float's range the number would not survive the conversion.
    if (!v.is_number() || !(std::abs(v.get<double>()) <= 3.0e38))
        Fail(path + "." + key, "must be a number");
    return v.get<float>();
}

int Count(const json& node, const std::string& path, const std::string& key, int min) {
    const json& v = Field(node, path, key);
    // A value written as 5.0 is stored as a floating number and is refused, even though it is
    // whole.
    if (!v.is_number_integer()) Fail(path + "." + key, "must be a whole number");
    // Read as 64 bits so that the range is tested before narrowing to int. An unsigned number too
    // big for int64 turns negative here, and fails against the minimum of 0 or 1 that the callers
    // pass.
    const auto value = v.get<std::int64_t>();
    if (value < min || value > 1000)
        Fail(path + "." + key, "must be between " + std::to_string(min) + " and 1000");
    return static_cast<int>(value);
}

std::string Text(const json& node, const std::string& path, const std::string& key,
                 bool mayBeEmpty = false) {
    const json& v = Field(node, path, key);
    // The type test must come first: get<std::string> on another type throws the library's own
    // exception instead of a ContentError.
    if (!v.is_string() || (!mayBeEmpty && v.get<std::string>().empty()))
        Fail(path + "." + key, mayBeEmpty ? "must be a text" : "must be a text that is not empty");
    return v.get<std::string>();
}

// A secure web address with a host and without a trailing slash.
std::string Address(const json& node, const std::string& path, const std::string& key) {
    std::string v = Text(node, path, key);
    if (v.rfind("https://", 0) != 0 || v.size() <= 8 || v.back() == '/' ||
        v.find_first_of(" \t\r\n") != std::string::npos)
        Fail(path + "." + key, "must be an https address with a host and no trailing slash");
    return v;
}

// Reads content.values for the speeds and the XP colour, so the scene values must be loaded before
// this runs. The template names are PopupController's constants, which keeps both sides on one
// spelling.
void MakePopupTemplates(World& world, SceneContent& content) {
    const SceneValues& values = content.values;
    GameObject& popup = world.CreateTemplate(Game::PopupController::kPopupTemplate);
    auto& text = world.CreateObject("Text", &popup.transform()).AddComponent<Game::TextMesh>();
    auto& p = popup.AddComponent<Game::Popup>();
    p.speed = values.popupSpeed;
    p.textMesh = &text;
    content.popupTemplate = popup;

    // The XP and the coins of a kill: a number with its icon to the left.
    auto iconPopup = [&](const char* name, const char* sprite, Engine::Color color) -> GameObject& {
        GameObject& root = world.CreateTemplate(name);
        auto& label = world.CreateObject("Text", &root.transform()).AddComponent<Game::TextMesh>();
        GameObject& icon = world.CreateObject("Icon", &root.transform());
        icon.transform().SetLocalPosition({-0.4f, 0, 0});
        auto& iconSprite = icon.AddComponent<Game::SpriteRenderer>();
        iconSprite.sprite = sprite;
        auto& px = root.AddComponent<Game::PopupXp>();
        // XP and coin popups share this speed; only their name, icon and colour differ.
        px.speed = values.popupXpSpeed;
        px.textMesh = &label;
        px.spriteRenderer = &iconSprite;
        px.xpColor = color;
        return root;
    };
    content.popupXpTemplate =
        &iconPopup(Game::PopupController::kPopupXpTemplate, "xpIcon", values.xpColor);
    // The coins' yellow, as a coin pickup's "+1".
    content.popupCoinTemplate = &iconPopup(Game::PopupController::kPopupCoinTemplate, "coinIcon",
                                           Engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
}

}  // namespace

SceneValues LoadSceneValues(const std::filesystem::path& contentDir) {
    const std::string path = (contentDir / kFile).string();
    std::ifstream in(path);
    if (!in) throw ContentError(kFile, "(file)", "cannot be read from " + path);
    // Declared outside the try block because every node taken below is a reference into it. The
    // catch covers parsing alone; the reads that follow check types first and report through Fail.
    json root;
    try {
        root = json::parse(in);
    } catch (const json::exception& e) {
        throw ContentError(kFile, "(file)", std::string("is not valid JSON: ") + e.what());
    }
    SceneValues v;
    const json& ads = Field(root, "", "ads");
    const json& key = Field(ads, "ads", "appodealAppKeyAndroid");
    if (!key.is_string() || key.get<std::string>().empty())
        Fail("ads.appodealAppKeyAndroid", "must be a text that is not empty");
    v.appodealAppKeyAndroid = key.get<std::string>();
    const json& game = Field(root, "", "game");
    v.scoresMultilplier = Number(game, "game", "scoresMultilplier");
    v.comboCooldown = Number(game, "game", "comboCooldown");
    if (!(v.comboCooldown > 0 && v.comboCooldown <= 60))
        Fail("game.comboCooldown", "must be above 0 and at most 60 seconds");
    const json& popup = Field(root, "", "popup");
    v.popupSpeed = Number(popup, "popup", "speed");
    v.popupPrepared = Count(popup, "popup", "prepared", 0);
    const json& xp = Field(root, "", "popupXp");
    v.popupXpSpeed = Number(xp, "popupXp", "speed");
    v.popupXpPrepared = Count(xp, "popupXp", "prepared", 0);
    const json& color = Field(xp, "popupXp", "xpColor");
    if (!color.is_array() || color.size() != 4)
        Fail("popupXp.xpColor", "must be four numbers (r, g, b, a)");
    // The size was checked above, since indexing a const array past its end is not checked by the
    // library. Number cannot be used because it looks values up by key, so its float limit is
    // repeated. Components are not clamped to the range 0 to 1.
    float c[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!color[i].is_number() || !(std::abs(color[i].get<double>()) <= 3.0e38))
            Fail("popupXp.xpColor", "must be four numbers (r, g, b, a)");
        c[i] = color[i].get<float>();
    }
    v.xpColor = Engine::Color(c[0], c[1], c[2], c[3]);
    const json& sound = Field(root, "", "sound");
    v.soundSources = Count(sound, "sound", "sources", 1);
    v.ambientVolume = Number(sound, "sound", "ambientVolume");
    const json& rewards = Field(root, "", "rewards");
    // Count's upper limit of 1000 applies here too, so the longest wait is 16 minutes 40 seconds.
    v.secondsBeforeRewardSuggestion = Count(rewards, "rewards", "secondsBeforeRewardSuggestion", 1);
    const json& prize = Field(root, "", "prize");
    v.minPrize = Count(prize, "prize", "minPrize", 0);
    v.maxPrize = Count(prize, "prize", "maxPrize", 1);
    // Equal bounds would leave nothing to draw from a range that excludes its top; 5 and 6 leave
    // just 5. As maxPrize stops at 1000, the highest usable minPrize is 999.
    if (v.maxPrize <= v.minPrize) Fail("prize.maxPrize", "must be above prize.minPrize");
    const json& links = Field(root, "", "links");
    v.links.storeHost = Address(links, "links", "storeHost");
    v.links.appId = Text(links, "links", "appId");
    v.links.facebookHost = Address(links, "links", "facebookHost");
    v.links.vkHost = Address(links, "links", "vkHost");
    v.links.twitterPage = Address(links, "links", "twitterPage");
    v.crossPromoAppId = Text(links, "links", "crossPromoAppId");
    v.websiteUrl = Address(links, "links", "websiteUrl");
    // These two may be empty strings, but their keys must still be present.
    v.shareTitle = Text(links, "links", "shareTitle", true);
    v.shareDescription = Text(links, "links", "shareDescription", true);
    return v;
}

// Scenes are registered after all loading, so an exception on the way leaves neither registered.
// The language, sprites, theme and sceneLoaded handler set up before the failure are not undone.
void RegisterScenes(World& world, const DataAssets& assets,
                    const std::filesystem::path& contentDir) {
    // The stored language first: the builders write their texts in it.
    Menu::Settings::ApplyStoredSettings(world);
    LoadSprites(world, contentDir);
    // A reference to the world's own theme: the assignment below replaces the shared object, not a
    // local copy. The sprites are loaded before the theme's sprite step, and the theme before the
    // templates that are styled from it.
    UiTheme& theme = world.Service<UiTheme>();
    theme = LoadUiTheme(contentDir, world.log());
    ApplyThemeSprites(theme, world.Service<Engine::Rendering>(), world.log());
    // Runs for whichever scene was loaded, as the name is ignored. The handler keeps a reference
    // to the world, so the world must outlive it.
    world.scenes().sceneLoaded.Add([&world](const std::string&) { LocalizeSceneTexts(world); });
    auto content = std::make_shared<SceneContent>();
    content->assets = assets;
    content->values = LoadSceneValues(contentDir);
    content->world = LoadWorldConfig(contentDir);
    // The animal templates take their layers from the table, so it is named first.
    ApplyLayers(world, content->world);
    content->wildlife = MakeWildlifeContent(world, LoadWildlifeConfig(contentDir));
    // Takes the mate candidate from the wildlife settings, so the wildlife content must exist
    // first.
    content->family = MakeFamilyContent(world, content->wildlife->config.mateCandidate);
    content->clips = world.Service<Engine::Audio>().LoadClips((contentDir / "sounds").string());
    // Decoded once, by LoadSprites above: the biggest picture of the bundle.
    content->worldMap = world.Service<Engine::Rendering>().FindSprite("worldmap");
    MakePopupTemplates(world, *content);
    MakeShopTemplates(world, *content);
    content->quests = std::make_shared<QuestContentConfig>(LoadQuestContent(contentDir));
    content->questTemplates = std::make_shared<QuestTemplates>();
    content->props = MakePropsContent(world, LoadPropsConfig(contentDir));
    content->character = std::make_shared<AltCharacterConfig>(LoadAltCharacterConfig(contentDir));
    // Each builder holds the shared pointer, which keeps the content alive after this function
    // returns. It is shared and not copied, so a change made to it while building one scene is
    // seen by the other.
    world.scenes().RegisterScene("menu", [content](World& w) { BuildMenu(w, *content); });
    world.scenes().RegisterScene("game", GameSceneSteps(content));
}

}  // namespace Quillomb::Content
