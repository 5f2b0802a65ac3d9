#pragma once
// The family of the game scene: the mate candidate's, the consort's and the baby's templates
// (they look like the player's animal; a baby is smaller), the family controller with the
// make-family button, the family spawner, and the family screen with the HUD button that opens
// it.
//
//   content.family = MakeFamilyContent(world, wildlifeConfig.mateCandidate);   // once
//   ... in the "game" scene builder, after the world, the player and the wildlife:
//   BuildFamily(world, *content.family, refs);
//
// A member template: root "<name>" on the animals layer with a NavMeshAgent, the locomotion
// controller (Engine::Animal) and its AnimalAI, an AnimalLook, a Game::Bot (so that the mate
// spawner can list it) and a SkillUpgrade that adds a ConsortFamily when set up. The
// candidate's (and the consort's) also carries a trigger SphereCollider, the Consort component
// and its hidden marker effect (child "MateMarker"); the baby's a ConsortFamily from the start.

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
class GameObject;
class Transform;
}  // namespace Engine
namespace Quillomb::Game {
class GUITextFadeOut;
class GameTimeController;
class LevelDependentSpawner;
}  // namespace Quillomb::Game
namespace Quillomb::Family {
class FamilyController;
class FamilyInfoController;
class FamilySpawner;
}  // namespace Quillomb::Family

namespace Quillomb::Content {

struct SpeciesConfig;

// The player's coat and its lighter parts, as the family's members and the customization preview
// dress the player's animal.
constexpr Engine::Color kPlayerColor{0.86f, 0.45f, 0.16f, 1};
constexpr Engine::Color kPlayerSecondary{0.95f, 0.88f, 0.78f, 1};
/// The player's kind: a grey wolf, the founder of a pack (the wild wolves wear the brown coat).
/// The animal and coat of the animals art that draw the player, its family and its mates.
constexpr const char* kPlayerArt = "wolf";
constexpr const char* kPlayerCoat = "animal_wolf_grey";

/// Radius of the candidate's volume that offers the make-family button, metres.
constexpr float kMateVolumeRadius = 2.5f;

/// One member template (see the header comment) named `name`, moving as `species` says.
Engine::GameObject& MakeFamilyTemplate(Engine::World& world, const SpeciesConfig& species,
                                       const std::string& name, bool baby);

/// The templates of the family's pool names ("Consort", "Baby"); they live as long as the World.
struct FamilyContent {
    Engine::Ref<Engine::GameObject> consortTemplate, babyTemplate;
};
std::shared_ptr<FamilyContent> MakeFamilyContent(Engine::World& world,
                                                 const SpeciesConfig& mateCandidate);

struct FamilySceneRefs {
    /// The game's canvas (the screen goes on top of what it holds) and its HUD panel (the two
    /// buttons go there).
    Engine::Transform* canvas = nullptr;
    Engine::Transform* hud = nullptr;
    /// The HUD's fading line.
    Game::GUITextFadeOut* message = nullptr;
    Game::GameTimeController* time = nullptr;
};

struct FamilyObjects {
    Engine::Ref<Family::FamilyController> controller;
    Engine::Ref<Family::FamilySpawner> spawner;
    Engine::Ref<Family::FamilyInfoController> screen;
};

/// Registers the two templates with the pool and builds the controller, the spawner and the
/// screen into the active scene. Call it after the player and the mate spawner exist.
FamilyObjects BuildFamily(Engine::World& world, const FamilyContent& content,
                          const FamilySceneRefs& refs);

}  // namespace Quillomb::Content
