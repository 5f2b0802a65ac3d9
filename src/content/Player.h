#pragma once
// The player's animal in the game scene: an object "Player" tagged "Player" on the player layer
// at the world's start point, carrying the locomotion controller with the game's input steps,
// Player, PlayerFixAnimalFall and PlayerUpgrades, a body collider, and three attack trigger
// volumes (children "AttackTrigger1".."AttackTrigger3") that hit what they touch with the
// player's damage.

#include <array>

#include "content/World.h"
#include "engine/core/Ref.h"

namespace Engine {
class World;
class GameObject;
class Animal;
class AnimalAttackTrigger;
}  // namespace Engine
namespace Quillomb::Game {
class GameState;
class GameTimeController;
class Player;
class PlayerAnimalInput;
}  // namespace Quillomb::Game
namespace Quillomb::Menu::Upgrades {
class PlayerUpgrades;
}

namespace Quillomb::Content {

/// Settings of the player's animal.
struct PlayerSettings {
    /// Starting health until the stats are applied on the first frame.
    float life = 20;
    /// Body capsule, metres.
    float bodyRadius = 0.4f;
    float bodyHeight = 1.2f;
    /// The animal's shoulders above its feet, metres: deeper water is swum.
    float shoulderHeight = 0.85f;
    /// Attack volumes: radius and offset in front of the animal, metres.
    float attackRadius = 0.8f;
    Engine::Vector3 attackOffset{0, 0.5f, 1.2f};
    /// How far an aimed strike reaches (metres on the ground to the edge of the target's body).
    float attackReach = 2.0f;
};

/// What BuildPlayer made.
struct PlayerObjects {
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<Engine::Animal> animal;
    Engine::Ref<Game::Player> player;
    Engine::Ref<Game::PlayerAnimalInput> input;
    Engine::Ref<Menu::Upgrades::PlayerUpgrades> upgrades;
    std::array<Engine::Ref<Engine::AnimalAttackTrigger>, 3> attackTriggers;
};

/// Builds the player's animal into the active scene at `world.startPoint` (see the header
/// comment). `time` is the scene's GameTimeController (pause switches the controller off);
/// `game`, when given, gets `player` and `playerAttackTrigger1..3`. Call it after the world and
/// those two controllers exist; the object becomes active at once.
PlayerObjects BuildPlayer(Engine::World& engineWorld, const WorldInfo& world,
                          Game::GameTimeController* time, Game::GameState* game,
                          const PlayerSettings& settings = {});

}  // namespace Quillomb::Content
