/*
 * Checks that the shipped quest content is complete, then that broken quest JSON is reported
 * against the right field. The first test loads the levels and the quest configuration from the
 * content directory and walks both, gathering every localization key it meets into one list. That
 * list is finally looked up in each locale file, so a text missing in a single language fails. The
 * second test parses small JSON texts from memory and compares the field path carried by the
 * exception.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "QuestWorld.h"
#include "content/ContentError.h"
#include "content/QuestContent.h"
#include "quests/LevelCollectCoins.h"
#include "quests/LevelCollectItems.h"
#include "quests/LevelKill.h"
#include "quests/LevelRace.h"
#include "quests/LevelReachPoint.h"
#include "quests/LevelScores.h"
#include "quests/LevelScoresTime.h"

namespace {

using namespace QuestTest;
namespace fs = std::filesystem;

// Keep LevelScoresTime ahead of LevelScores: a dynamic_cast to a base class also succeeds for
// derived objects, so a timed goal deriving from the plain one would come out as "scores" in the
// other order.
std::string Kind(const Level& l) {
    if (dynamic_cast<const LevelCollectCoins*>(&l)) return "collectCoins";
    if (dynamic_cast<const LevelCollectItems*>(&l)) return "collectItems";
    if (dynamic_cast<const LevelKill*>(&l)) return "kill";
    if (dynamic_cast<const LevelRace*>(&l)) return "race";
    if (dynamic_cast<const LevelReachPoint*>(&l)) return "reachPoint";
    if (dynamic_cast<const LevelScoresTime*>(&l)) return "scoresTime";
    if (dynamic_cast<const LevelScores*>(&l)) return "scores";
    // This name is not in the expected set below, so a level of an unlisted class fails the
    // comparison.
    return "other";
}

TEST(QuestContent, TheShippedQuestsCoverEveryKindEveryLevelAndEveryLanguage) {
    const auto assets = Content::LoadDataAssets(ContentDir());
    const auto config = Content::LoadQuestContent(ContentDir());
    const auto& levels = assets.levelData->levels;
    ASSERT_GE(levels.size(), 12u);
    ASSERT_EQ(config.levels.size(), levels.size());
    EXPECT_GE(config.givers.size(), 4u);

    std::set<std::string> kinds;
    std::set<int> minLevels;
    // Starts with the keys that belong to no particular level; the loops below append those named
    // by the content. Duplicates only repeat a lookup.
    std::vector<std::string> keys = {"coins",       "killed",        "scores",
                                     "getLvl",      "startRace",     "energyFill",
                                     "nextLevelXp", "questAccept",   "questCancel",
                                     "questFailed", "questComplete", "questDoubleReward"};
    for (const auto& level : levels) {
        kinds.insert(Kind(*level));
        minLevels.insert(level->minLevel);
        EXPECT_GT(level->reward, 0);
        EXPECT_GT(level->xpReward, 0);
        keys.push_back(level->description);
        if (auto* items = dynamic_cast<LevelCollectItems*>(level.get()))
            keys.push_back(items->itemLocalizationName);
        if (auto* kill = dynamic_cast<LevelKill*>(level.get()))
            keys.push_back(kill->specialNameLocalizationName);
        if (auto* race = dynamic_cast<LevelRace*>(level.get())) {
            keys.push_back(race->shortDescriptionLocalizationKey);
            keys.push_back(race->loseMessage);
        }
        if (auto* point = dynamic_cast<LevelReachPoint*>(level.get()))
            keys.push_back(point->shortDescriptionLocalizationKey);
    }
    // Equality works in both directions: a kind with no level fails, and so does an unexpected
    // one.
    EXPECT_EQ(kinds, (std::set<std::string>{"collectCoins", "collectItems", "kill", "race",
                                            "reachPoint", "scores", "scoresTime"}));
    // A level must start at exactly each value from 1 to 10. If the lowest minimums were 1, 2 and
    // 4, the check for 3 would fail.
    for (int level = 1; level <= 10; ++level)
        EXPECT_TRUE(minLevels.count(level)) << "no quest from level " << level;

    bool race = false;
    for (const auto& pieces : config.levels)
        for (const auto& piece : pieces) {
            // A label is optional, so only pieces that have one add a key.
            if (!piece.label.empty()) keys.push_back(piece.label);
            if (piece.type != Content::QuestPieceConfig::Type::Race) continue;
            race = true;
            EXPECT_EQ(piece.contestants.size(), 3u);
            EXPECT_GE(piece.checkpoints.size(), 5u);
        }
    // Without this flag, content with no race piece would pass the contestant and checkpoint
    // checks by never reaching them.
    EXPECT_TRUE(race);

    for (const auto& entry : fs::directory_iterator(ContentDir() + "/locale")) {
        std::ifstream in(entry.path());
        // A file that is not JSON, or has no "texts" object, throws here and fails the test.
        const auto texts = nlohmann::json::parse(in).at("texts");
        for (const auto& k : keys)
            EXPECT_TRUE(texts.contains(k)) << entry.path().filename() << " lacks " << k;
    }
}

TEST(QuestContent, FaultsNameTheField) {
    // The last two texts list four givers, which gets them past the giver check that stops the
    // first one, so the fault reported lies in the levels.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"givers": [], "levels": []})", "givers"},
        {R"({"givers": [{"name": "a", "at": [0, 0], "turn": 0}, {"name": "b", "at": [0, 0], "turn": 0},
            {"name": "c", "at": [0, 0], "turn": 0}, {"name": "d", "at": [0, 0], "turn": 0}],
            "levels": [{"content": [{"type": "teleporter"}]}]})",
         "levels[0].content[0].type"},
        {R"({"givers": [{"name": "a", "at": [0, 0], "turn": 0}, {"name": "b", "at": [0, 0], "turn": 0},
            {"name": "c", "at": [0, 0], "turn": 0}, {"name": "d", "at": [0, 0], "turn": 0}],
            "levels": [{"content": [{"type": "point", "at": [1, 2], "radius": 3, "size": 1}]}]})",
         "levels[0].content[0].size"},
    };
    for (const auto& c : cases) {
        try {
            Content::ParseQuestContent(c.text);
            // Reached only when parsing throws nothing. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << c.field << ": no error";
        } catch (const Content::ContentError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

}  // namespace
