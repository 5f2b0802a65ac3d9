#pragma once
// The quests' part of the game scene, from "quests.json": the givers standing in the world, the
// quest controller and arrow, and each quest's world content as templates (collectable and
// knock-away items, point and finish triggers, item-placing areas, energy refills, quest animals,
// the companion and the race with its checkpoints and contestants).
//
// Positions in the file are metres east and north (x and z) of the world's start point; the
// ground's height is taken there, and a spot under water moves to the nearest dry ground.
//
//   auto quests = LoadQuestContent(contentDir);    // once; throws ContentError
//   ... in the "game" scene builder, after the world, the player, the hub and the screens:
//   BuildQuests(world, *quests, refs);

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/QuestScreens.h"
#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "quests/LevelData.h"

namespace Quillomb::Game {
class GameState;
class Player;
}  // namespace Quillomb::Game
namespace Quillomb::Data::Levels {
class QuestController;
class QuestArrow;
class QuestGiver;
}  // namespace Quillomb::Data::Levels

namespace Quillomb::Content {

struct QuestGiverConfig {
    std::string name;
    Engine::Vector2 at;
    /// Facing, degrees about the vertical.
    float turn = 0;
};

struct QuestPieceConfig {
    enum class Type {
        CollectItem,
        DestroyItem,
        Destroyer,
        Point,
        Finish,
        ItemButton,
        Energy,
        Animal,
        Companion,
        Race
    };
    Type type = Type::Point;
    std::vector<Engine::Vector2> at;
    std::string itemName, sound, label, species;
    Engine::Color color{1, 1, 1, 1};
    float radius = 3, speed = 3, turn = 0;
    // The race.
    Engine::Vector2 start;
    std::vector<Engine::Vector2> checkpoints;
    struct Contestant {
        std::string species;
        float speed = 3;
        Engine::Vector2 at;
    };
    std::vector<Contestant> contestants;
};

struct QuestContentConfig {
    std::vector<QuestGiverConfig> givers;
    /// Index for index with the catalogue's levels.
    std::vector<std::vector<QuestPieceConfig>> levels;
};

/// Parses the givers and each level's "content" of a quests file's text. Throws ContentError
/// naming the field: every field is required, unknown fields are faults.
QuestContentConfig ParseQuestContent(const std::string& text,
                                     const std::string& file = "quests.json");
QuestContentConfig LoadQuestContent(const std::filesystem::path& contentDir);

/// The templates, made once per World on the first build and kept for the later ones.
struct QuestTemplates {
    bool made = false;
    /// Index for index with the catalogue's levels.
    std::vector<std::vector<Engine::Ref<Engine::GameObject>>> levels;
};

/// What the scene supplies.
struct QuestSceneRefs {
    Game::GameState* game = nullptr;
    Game::Player* player = nullptr;
    const WildlifeContent* wildlife = nullptr;
    QuestScreens screens;
};

struct QuestObjects {
    Engine::Ref<Data::Levels::QuestController> controller;
    Engine::Ref<Data::Levels::QuestArrow> arrow;
    std::vector<Engine::Ref<Data::Levels::QuestGiver>> givers;
};

/// Builds the givers, the quest controller and the arrow into the active scene, makes the
/// templates into `templates` when not made yet, and hands each level of `levels` its templates
/// (levelPrefabs). Sets the hub's questController. Call it after the world, the player and the
/// screens exist.
QuestObjects BuildQuests(Engine::World& world, const QuestContentConfig& config,
                         QuestTemplates& templates, Data::Levels::LevelData& levels,
                         const WorldInfo& info, const QuestSceneRefs& refs);

}  // namespace Quillomb::Content
