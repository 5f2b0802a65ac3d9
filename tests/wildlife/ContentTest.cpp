/*
 * Checks the content folder by running it through the real loaders and builders. The first two
 * tests load the species, turn them into templates and build the scene in the fixture's world,
 * then look at templates, pooled copies and spawners. The last test feeds damaged text straight to
 * the parsers and reads the file and field out of the error. Pooled copies are acquired only after
 * the scene is built.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "WildWorld.h"
#include "content/ContentError.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Selectables.h"
#include "hud/HealthBar.h"
#include "items/ItemController.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"
#include "wildlife/AnimalLook.h"
#include "wildlife/EatableBot.h"
#include "wildlife/FoodController.h"
#include "wildlife/LevelDependentSpawner.h"

namespace WildTest {
namespace {

using namespace Quillomb::Content;

// The environment variable wins over the source tree. Set but empty still counts as set and gives
// an empty path, so files are then looked up from the working directory.
std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::filesystem::path(QUILLOMB_SOURCE_DIR) / "content";
}

// A file that can't be opened gives an empty string; the caller notices when its search finds
// nothing.
std::string Text(const char* file) {
    std::ifstream in(ContentDir() / file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using WildlifeContentTest = WildWorld;

TEST_F(WildlifeContentTest, TheShippedSpeciesCoverEveryBehaviourWithEatableTemplates) {
    const WildlifeConfig config = LoadWildlifeConfig(ContentDir());
    // Indexed by the enum's value, so a further kind of animal needs a further slot.
    int kinds[3] = {0, 0, 0};
    for (const auto& s : config.species)
        ++kinds[static_cast<int>(s.kind)];
    for (int k : kinds)
        EXPECT_GE(k, 2);
    auto content = MakeWildlifeContent(world, config);
    // The loop below uses one index for both lists, so it must not run if their sizes differ.
    ASSERT_EQ(content->animalTemplates.size(), config.species.size());
    for (std::size_t i = 0; i < config.species.size(); ++i) {
        const Engine::GameObject& t = *content->animalTemplates[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.name, config.species[i].name);
        EXPECT_EQ(t.layer, kAnimals);
        auto* look = t.GetComponent<Quillomb::Game::AnimalLook>();
        ASSERT_NE(look, nullptr);
        auto* bot = t.GetComponent<Quillomb::Game::AnimalBotCommon>();
        ASSERT_NE(bot, nullptr);
        // The layer is an index but the mask is a set of bits: layer 3 would give mask 8.
        EXPECT_EQ(bot->groundMask, 1 << kGround);
        EXPECT_TRUE(t.GetComponent<Engine::Animator>()->HasParameter("RandAttack"));
        auto* eatable = t.GetComponentInChildren<Quillomb::Game::EatableBot>(true);
        ASSERT_NE(eatable, nullptr);
        // One link per behaviour class; which one is set depends on the species' kind, so a single
        // match is enough.
        const bool linked = eatable->anBot.get() == bot || eatable->cowBot.get() == bot ||
                            eatable->peBot.get() == bot;
        EXPECT_TRUE(linked);
        // Sound names carry no extension: "hurt" passes with either hurt.wav or hurt.ogg.
        auto shipped = [](const std::string& sound) {
            const auto dir = ContentDir() / "sounds";
            return std::filesystem::exists(dir / (sound + ".wav")) ||
                   std::filesystem::exists(dir / (sound + ".ogg"));
        };
        for (const auto& sound : config.species[i].soundOnGetHit)
            EXPECT_TRUE(shipped(sound)) << sound;
        for (const auto& sound : config.species[i].soundOnDie)
            EXPECT_TRUE(shipped(sound)) << sound;
    }
    // Pooled copies point at their own behaviour, not the template's.
    BuildWildlife(world, *content, {});
    Engine::GameObject* copy =
        world.Service<Engine::ObjectPool>().Acquire(config.species[0].name, {3, 0, 3}, {});
    ASSERT_NE(copy, nullptr);
    auto* eatable = copy->GetComponentInChildren<Quillomb::Game::EatableBot>();
    EXPECT_EQ(eatable->anBot.get(), copy->GetComponent<Quillomb::Game::AnimalBot>());

    // Its health bar follows its own health, and a new life from the pool shows it full.
    auto* bar = copy->GetComponentInChildren<Quillomb::Game::HealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->pivotTransform);
    EXPECT_EQ(&bar->pivotTransform->parent()->gameObject(), &bar->gameObject());
    auto* bot = copy->GetComponent<Quillomb::Game::AnimalBotCommon>();
    Run(1);
    bot->SetCurrHealth(bot->MaxHealth() / 4);
    // No frame runs after the health is set, so the bar has to follow at once.
    EXPECT_FLOAT_EQ(bar->pivotTransform->localScale().x, 0.25f);
    world.Service<Engine::ObjectPool>().Release(*copy);
    Engine::GameObject* again =
        world.Service<Engine::ObjectPool>().Acquire(config.species[0].name, {3, 0, 3}, {});
    // Only a reused copy can still carry the quarter-full bar; a new one would prove nothing.
    ASSERT_EQ(again, copy);
    EXPECT_FLOAT_EQ(bar->pivotTransform->localScale().x, 1.0f);
}

TEST_F(WildlifeContentTest, TheBuiltSceneKeepsTheWorldPopulatedAndWiresTheFoodButtons) {
    auto content = MakeWildlifeContent(world, LoadWildlifeConfig(ContentDir()));
    const WildlifeObjects built = BuildWildlife(world, *content, {nullptr, popups, game});
    ASSERT_TRUE(built.foodController);
    EXPECT_EQ(game->foodController.get(), built.foodController.get());
    // No frame has run yet, so the button must be hidden from the moment it is built.
    EXPECT_FALSE(built.pickUpButton->gameObject().activeSelf());
    // Hostiles come once the play's safe first minute is over.
    Run(70);
    std::size_t animals = 0;
    for (const auto& s : built.animalSpawners) {
        EXPECT_EQ(static_cast<int>(s->spawnedObjects.size()), s->maxObjectCount);
        animals += s->spawnedObjects.size();
    }
    // Each spawner is at its own maximum, so this requires the configured maximums to add up to at
    // least 11.
    EXPECT_GT(animals, 10u);
    // The mate candidate is offered while the player has no consort.
    EXPECT_EQ(built.mateSpawner->spawnedObjects.size(), 1u);
    EXPECT_FALSE(built.itemController->spawnedObjects.empty());
}

TEST_F(WildlifeContentTest, AContentErrorNamesTheFileAndTheField) {
    struct Case {
        std::string from, to, field;
    };
    const std::string species = Text("species.json");
    // Each case edits the first match in the real file, so the expected indexes, and the line
    // break and indentation in the last case, depend on how that file is laid out.
    for (const Case& c :
         {Case{"\"behaviour\": \"hostile\"", "\"behaviour\": \"grumpy\"", "species[0].behaviour"},
          Case{"\"speed\": 2.5", "\"speed\": \"fast\"", "species[0].speed"},
          Case{"\"boar\",\n        \"wolf\"", "\"boar\",\n        \"bear\"",
               "animalSpawners[0].botNames[1]"}}) {
        SCOPED_TRACE(c.field);
        std::string text = species;
        const auto at = text.find(c.from);
        // Replacing at npos would throw out_of_range instead of showing that the text has changed.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        WildlifeConfig config;
        try {
            ParseSpecies(config, text);
            // Reached only when the parser accepts the damaged text.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "species.json");
            EXPECT_EQ(e.field(), c.field);
        }
    }
    WildlifeConfig config;
    try {
        // Both entries are empty, and the list of items is the one that must be reported.
        ParseItems(config, "{\"items\": [], \"itemSpawner\": {}}");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "items.json");
        EXPECT_EQ(e.field(), "items");
    }
}

}  // namespace
}  // namespace WildTest
