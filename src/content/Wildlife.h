#pragma once
// The wildlife and pickups of the game scene, from "species.json" and "items.json": the animal,
// mate-candidate, coin and health-pack templates of the object pool, the animal, mate and item
// spawners, and the food controller with its pick-up and eat buttons.
//
//   auto wildlife = LoadWildlife(contentDir);             // once; throws ContentError
//   ... in the "game" scene builder, after the world, the player, the hub and the popups:
//   BuildWildlife(world, *wildlife, refs);
//
// An animal template: root object "<name>" on the animals layer with a NavMeshAgent, an
// Animator ("Speed", "Attack", "RandAttack", "Death" declared), a Timer, the behaviour
// component, an AnimalLook and a solid CapsuleCollider body (what the player's attack volumes
// touch); child "Eatable" on the triggers layer with a trigger SphereCollider and EatableBot.
// An item template: root "<name>" on the items layer with a trigger SphereCollider and its
// item component.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
class GameObject;
class Transform;
class Button;
}  // namespace Engine
namespace Quillomb::Game {
class BotController;
class LevelDependentSpawner;
class FoodController;
class ItemController;
class PopupController;
class GameState;
class Player;
}  // namespace Quillomb::Game
namespace Quillomb::Menu::Upgrades {
class PlayerUpgrades;
}

namespace Quillomb::Content {

enum class AnimalKind { Hostile, Coward, Peaceful };

struct AnimalLookConfig {
    Engine::Vector3 body{1.2f, 0.8f, 0.5f};
    float headScale = 0.45f, legLength = 0.6f, tail = 0.2f, horns = 0;
    Engine::Color color{0.5f, 0.4f, 0.3f, 1}, secondaryColor{0.8f, 0.75f, 0.7f, 1};
};

struct SpeciesConfig {
    std::string name;
    AnimalKind kind = AnimalKind::Hostile;
    float speed = 2, damage = 5, health = 50;
    int xp = 10;
    /// Coins the kill pays.
    int coins = 0;
    float attackRange = 2, pursueRange = 15;
    /// A coward's dash before it is out of breath, and its rest after it, game seconds (read
    /// for cowards only).
    float dashSeconds = 3.5f, restSeconds = 5;
    std::vector<std::string> soundOnGetHit, soundOnDie;
    /// The strike's sound and (hostile animals) the warning growl; empty: the shared
    /// "Attack_snd" and "growl".
    std::string attackSound, growlSound;
    std::vector<std::string> groundLayers{"ground"}, waterLayers{"water"};
    /// Body capsule, metres.
    float bodyRadius = 0.4f, bodyHeight = 1;
    /// Radius of the eatable volume, metres; 0 gives no eatable part.
    float eatableRadius = 1.5f;
    /// Navigation agent.
    float acceleration = 8, angularSpeed = 240, stoppingDistance = 0.3f;
    AnimalLookConfig look;
    /// Copies the pool prepares when the scene is built.
    int prepared = 0;
};

struct SpawnerConfig {
    std::vector<std::string> botNames;
    int maxObjectCount = 10;
    float spawnTime = 2, spawnMinRadius = 40, spawnMaxRadius = 90, spawnDestroyRadius = 120;
    /// The safe start of an animal spawner (Spawner::safeStartSeconds and the rest).
    float safeStartSeconds = 0, safeStartRadius = 0, safeStartDrift = 0;
    std::vector<std::string> raycastLayers{"ground", "water"}, allowLayers{"ground"};
};

enum class ItemKind { Coin, HealthPack };

struct ItemConfig {
    std::string name;
    ItemKind kind = ItemKind::Coin;
    /// Size of the look: half its height.
    float radius = 0.5f;
    /// Radius of the trigger volume that collects it, usually wider than the look so that
    /// running past it close by is enough.
    float pickupRadius = 1;
    Engine::Color color{1, 0.85f, 0.1f, 1};
    int prepared = 0;
};

struct ItemSpawnerConfig {
    std::vector<std::string> bots;
    int maxCount = 10;
    float spawnTime = 2, spawnMinRadius = 10, spawnMaxRadius = 60, spawnDestroyRadius = 90;
    std::vector<std::string> maskLayers{"ground"};
};

struct WildlifeConfig {
    std::vector<SpeciesConfig> species;
    SpeciesConfig mateCandidate;
    /// Each runs as one BotController.
    std::vector<SpawnerConfig> animalSpawners;
    /// The LevelDependentSpawner's settings (its names come from the mate candidate).
    SpawnerConfig mateSpawner;
    std::vector<ItemConfig> items;
    ItemSpawnerConfig itemSpawner;
};

/// Parses the two files' texts; `speciesFile` / `itemsFile` name them in errors. Throws
/// ContentError naming file and field: every field is required, unknown fields are faults,
/// names a spawner lists must be templates of the file.
void ParseSpecies(WildlifeConfig& out, const std::string& text,
                  const std::string& speciesFile = "species.json");
void ParseItems(WildlifeConfig& out, const std::string& text,
                const std::string& itemsFile = "items.json");
/// Reads "species.json" and "items.json" from `contentDir`. Throws ContentError.
WildlifeConfig LoadWildlifeConfig(const std::filesystem::path& contentDir);

/// The templates made from a config (World::CreateTemplate: they live as long as the World).
struct WildlifeContent {
    WildlifeConfig config;
    std::vector<Engine::Ref<Engine::GameObject>> animalTemplates, itemTemplates;
    Engine::Ref<Engine::GameObject> mateTemplate;
};

/// One animal template (see the header comment) in `world`, using its layer table.
Engine::GameObject& MakeAnimalTemplate(Engine::World& world, const SpeciesConfig& species);
Engine::GameObject& MakeItemTemplate(Engine::World& world, const ItemConfig& item);
/// Every template of `config`.
std::shared_ptr<WildlifeContent> MakeWildlifeContent(Engine::World& world, WildlifeConfig config);

/// What the scene supplies.
struct WildlifeSceneRefs {
    /// The HUD canvas (or any parent) the two food buttons go under.
    Engine::Transform* canvas = nullptr;
    Game::PopupController* popup = nullptr;
    /// Gets `foodController`.
    Game::GameState* game = nullptr;
    Game::Player* player = nullptr;
    Menu::Upgrades::PlayerUpgrades* playerUpgrades = nullptr;
};

struct WildlifeObjects {
    std::vector<Engine::Ref<Game::BotController>> animalSpawners;
    Engine::Ref<Game::LevelDependentSpawner> mateSpawner;
    Engine::Ref<Game::ItemController> itemController;
    Engine::Ref<Game::FoodController> foodController;
    Engine::Ref<Engine::Button> pickUpButton, eatButton;
};

/// Registers the templates with the pool (their prepared copies belong to the active scene) and
/// builds the spawners, the item controller and the food controller with its buttons into the
/// active scene. Call it after the world's layers are named and the player exists.
WildlifeObjects BuildWildlife(Engine::World& world, const WildlifeContent& content,
                              const WildlifeSceneRefs& refs);

}  // namespace Quillomb::Content
