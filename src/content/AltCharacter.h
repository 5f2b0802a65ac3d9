#pragma once
// The alternate character of the game scene, from "character.json": a robot standing in the
// world near the start point that the player can take the controls of.
//
// BuildAltCharacter puts one object `name` into the active scene, at the start point + `at`
// (metres east and north) on the ground, turned `turn` degrees, on `layer`, carrying:
//  - a Rigidbody of `mass` (rotation frozen: the character turns itself) and an upright
//    CapsuleCollider of `body`;
//  - CharacterStats of `stats`, an Animator declaring the character's parameters, a
//    ChracterAnimator and the Character, whose ground is `groundLayers`;
//  - three ground probes at its feet (children "GroundProbe1".."GroundProbe3");
//  - its weapon: a child "Weapon" on `weaponLayer` with a trigger sphere of `weapon.radius` at
//    `weapon.offset` and a CharacterDamager;
//  - a PlayerInput, disabled until the player takes the controls, and the RobotControl that
//    hands them over (its button on the HUD: "RobotControl" near the robot, "RobotLeave" while
//    steering it; `controlRange` metres).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
class GameObject;
class Transform;
class ThirdPersonCamera;
}  // namespace Engine
namespace Quillomb::Game {
class Character;
class Player;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

struct WorldInfo;

struct AltCharacterConfig {
    std::string name;
    Engine::Vector2 at;
    float turn = 0;
    std::string layer;
    std::vector<std::string> groundLayers;
    std::string weaponLayer;
    float mass = 1;
    float bodyRadius = 0.4f, bodyHeight = 1.8f;
    float weaponRadius = 0.7f;
    Engine::Vector3 weaponOffset;
    float weaponMultiplierDamage = 1;
    float health = 100, maxHealth = 100, speed = 3, rotationSpeed = 90, damage = 10,
          jumpForce = 300;
    float controlRange = 3;
};

/// Parses the text of a character file; `file` names it in errors. Throws ContentError naming
/// the field at fault: every field is required, unknown fields are faults.
AltCharacterConfig ParseAltCharacterConfig(const std::string& text,
                                           const std::string& file = "character.json");
/// Reads "character.json" from `contentDir`. Throws ContentError.
AltCharacterConfig LoadAltCharacterConfig(const std::filesystem::path& contentDir);

/// What the character's builder needs of the scene.
struct AltCharacterSceneRefs {
    /// The HUD panel that shows the hand-over button.
    Engine::Transform* hud = nullptr;
    Engine::ThirdPersonCamera* camera = nullptr;
    Game::Player* player = nullptr;
};

/// Builds the character of `config` into the active scene (see the header comment).
Engine::Ref<Game::Character> BuildAltCharacter(Engine::World& world,
                                               const AltCharacterConfig& config,
                                               const WorldInfo& info,
                                               const AltCharacterSceneRefs& refs);

}  // namespace Quillomb::Content
