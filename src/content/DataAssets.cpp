/*
 * Turns the JSON catalogues of the content folder into the shared data objects of a run. Each
 * loader parses its whole file, walks the entries with a Reader that knows the file name, fills a
 * fresh object, and then checks rules that no single entry can show, such as a required name or a
 * free first item. LoadDataAssets runs the loaders in turn and adds the assets that have no
 * catalogue. A ContentError leaves the loader at once, so a caller gets a fully checked object or
 * none.
 */
#include "content/DataAssets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "quests/LevelCollectCoins.h"
#include "quests/LevelCollectItems.h"
#include "quests/LevelKill.h"
#include "quests/LevelRace.h"
#include "quests/LevelReachPoint.h"
#include "quests/LevelScores.h"
#include "quests/LevelScoresTime.h"
#include "quests/LevelTutorial.h"

namespace Quillomb::Content {

namespace {

using nlohmann::json;

using Reader = ContentReader;

// Reads the whole file into memory before parsing. The file name goes along to the parser so that
// a syntax error can be reported against the right catalogue.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "(file)", "cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    return ParseContentJson(text.str(), file.string(), "(file)");
}

// Skins and dresses both pass through here for the fields they share. Ownership is not taken from
// the catalogue: every item starts as not bought, the free first ones included.
template <class Item>
void ReadItemBase(Reader& r, Item& item) {
    item.price = r.Int("price", 0);
    item.bought = false;
}

// The goal of one catalogue entry, by its "kind", with the kind's own fields.
std::shared_ptr<Data::Levels::Level> ReadGoal(Reader& e) {
    using namespace Data::Levels;
    // The kind picks the concrete goal class, and only the fields of that class are read here.
    // LoadLevelData reads the fields common to all quests from the same entry afterwards.
    const std::string kind = e.String("kind");
    if (kind == "collectCoins") {
        auto g = std::make_shared<LevelCollectCoins>();
        g->needCoins = e.Int("needCoins", 1);
        return g;
    }
    if (kind == "collectItems") {
        auto g = std::make_shared<LevelCollectItems>();
        g->itemName = e.String("itemName");
        g->needItems = e.Int("needItems", 1);
        g->itemLocalizationName = e.String("itemLocalizationName");
        return g;
    }
    if (kind == "kill") {
        auto g = std::make_shared<LevelKill>();
        g->needKills = e.Int("needKills", 1);
        g->needToKillSpecialName = e.Bool("needToKillSpecialName");
        g->specialName = e.String("specialName", true);
        g->specialNameLocalizationName = e.String("specialNameLocalizationName");
        return g;
    }
    if (kind == "race") {
        auto g = std::make_shared<LevelRace>();
        g->shortDescriptionLocalizationKey = e.String("shortDescriptionLocalizationKey");
        g->loseMessage = e.String("loseMessage");
        return g;
    }
    if (kind == "reachPoint") {
        auto g = std::make_shared<LevelReachPoint>();
        g->shortDescriptionLocalizationKey = e.String("shortDescriptionLocalizationKey");
        return g;
    }
    if (kind == "scores") {
        auto g = std::make_shared<LevelScores>();
        g->needScores = e.Int("needScores", 1);
        return g;
    }
    if (kind == "scoresTime") {
        auto g = std::make_shared<LevelScoresTime>();
        g->needScores = e.Int("needScores", 1);
        g->time = e.Number("time", 1, 3600);
        return g;
    }
    if (kind == "tutorial") return std::make_shared<LevelTutorial>();
    // Reached only when no branch matched, so the error points at the entry's own kind field. A
    // new kind needs a branch above and its name in this message.
    e.Fail(e.Path("kind"),
           "must be one of collectCoins, collectItems, kill, race, reachPoint, scores, "
           "scoresTime, tutorial");
}

}  // namespace

// Names act as keys in this catalogue: they must be unique, and a fixed set of them has to be
// present.
std::shared_ptr<Menu::Upgrades::UpgradeData> LoadUpgradeData(
    const std::filesystem::path& contentDir) {
    const auto file = contentDir / "upgrades.json";
    const json root = ReadJson(file);
    Reader r(file.string(), root, "");
    auto data = std::make_shared<Menu::Upgrades::UpgradeData>();
    r.Array("elements", [&](Reader& e) {
        Menu::Upgrades::UpgradeData::UpgradeInfo info;
        info.name = e.String("name");
        info.description = e.String("description");
        info.elementSprite = e.String("elementSprite");
        info.startPrice = e.Int("startPrice", 0);
        info.maxUpgradeLevel = e.Int("maxUpgradeLevel", 1);
        // Looked up before the entry is added; after push_back each entry would find itself and be
        // refused as its own duplicate.
        if (data->GetUpgradeByName(info.name))
            e.Fail(e.Path("name"), "\"" + info.name + "\" appears twice");
        data->elements.push_back(std::move(info));
    });
    r.Done();
    // The entries these keys name must exist, and a missing one stops loading here instead of
    // surfacing at a later lookup. Entries with other names are accepted as well. Renaming one of
    // the five in the catalogue means changing it here too.
    for (const char* key : {"lifeUpgradeName", "powerUpgrName", "hunterUpgrName", "runnerUpgrName",
                            "economyUpgrName"})
        if (!data->GetUpgradeByName(key))
            r.Fail("elements", std::string("no entry named \"") + key + "\"");
    return data;
}

// Fills three lists, skins, magic and spots, in catalogue order. The order matters, because the
// first entry of each has a rule of its own below.
std::shared_ptr<Menu::Customization::CustomizationData> LoadCustomizationData(
    const std::filesystem::path& contentDir) {
    const auto file = contentDir / "customization.json";
    const json root = ReadJson(file);
    Reader r(file.string(), root, "");
    auto data = std::make_shared<Menu::Customization::CustomizationData>();
    r.Array("skins", [&](Reader& e) {
        Menu::Customization::Skin skin;
        ReadItemBase(e, skin);
        skin.playerSkin = e.String("playerSkin");
        skin.color = e.Colour("color");
        skin.secondaryColor = e.Colour("secondaryColor");
        data->skins.push_back(std::move(skin));
    });
    // Makes the entry handler for one dress list, so magic and spots are parsed by the same code.
    // The handler keeps a reference to its target list, which stays valid because the list belongs
    // to data and data outlives both Array calls.
    auto dresses = [&](std::vector<Menu::Customization::Dress>& out) {
        return [&out](Reader& e) {
            Menu::Customization::Dress dress;
            ReadItemBase(e, dress);
            dress.dressName = e.String("dressName");
            dress.material = e.String("material", true);
            // A material of its own colour; an entry that wears nothing has neither.
            if (!dress.material.empty())
                dress.materialAsset =
                    std::make_shared<Engine::Material>(dress.material, e.Colour("color"));
            out.push_back(std::move(dress));
        };
    };
    r.Array("magic", dresses(data->magic));
    r.Array("spots", dresses(data->spots));
    r.Done();
    // The first entry of each list is what a new player wears: it must cost nothing.
    if (data->skins.front().price != 0) r.Fail("skins[0].price", "the first skin must be free");
    // The field path is spelled out by hand, since the entry readers are gone by now. A first hat
    // priced 5 stops loading, while later hats may cost anything their entry allows.
    if (data->magic.front().price != 0) r.Fail("magic[0].price", "the first hat must be free");
    if (data->spots.front().price != 0) r.Fail("spots[0].price", "the first pattern must be free");
    return data;
}

// Keeps the quests in catalogue order, each as the goal object of its kind with the common fields
// filled in.
std::shared_ptr<Data::Levels::LevelData> LoadLevelData(const std::filesystem::path& contentDir) {
    const auto file = contentDir / "quests.json";
    const json root = ReadJson(file);
    Reader r(file.string(), root, "");
    auto data = std::make_shared<Data::Levels::LevelData>();
    r.Array("levels", [&](Reader& e) {
        // Has to come first: it creates the object of the right goal class, and the common fields
        // are then written through the base pointer.
        auto level = ReadGoal(e);
        level->sceneName = e.String("sceneName", true);
        level->description = e.String("description");
        level->minLevel = e.Int("minLevel");
        level->reward = e.Int("reward", 0);
        level->xpReward = e.Int("xpReward", 0);
        // The world content is built with the game scene (QuestContent).
        e.Raw("content");
        data->levels.push_back(std::move(level));
    });
    // Read but not kept, as LevelData receives only the quests.
    r.Raw("givers");
    r.Done();
    bool offerable = false;
    // One early quest is enough: minimum levels of 3, 1 and 5 pass, while 2 and 4 fail because
    // nothing could be offered at level 1.
    for (const auto& level : data->levels)
        offerable = offerable || level->minLevel <= 1;
    if (!offerable) r.Fail("levels", "no quest with minLevel 1 or lower");
    return data;
}

// Loads in a fixed order and stops at the first error, so with several broken catalogues only the
// first one is reported.
DataAssets LoadDataAssets(const std::filesystem::path& contentDir) {
    DataAssets assets;
    assets.upgradeData = LoadUpgradeData(contentDir);
    assets.customiztionData = LoadCustomizationData(contentDir);
    assets.moneyData = std::make_shared<Data::MoneyData>();
    assets.levelData = LoadLevelData(contentDir);
    assets.skillData = std::make_shared<Skills::SkillData>();
    return assets;
}

}  // namespace Quillomb::Content
