#pragma once
// The look of what the scenes build, added from outside until they carry renderers of their own.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class World;
class GameObject;
}  // namespace Engine

namespace Quillomb::App {

struct AnimalArt;
class AnimalArtBundle;

/// Gives what the scenes build a look until they carry renderers of their own: once per frame,
/// before drawing, it adds
///  - to the terrain (Engine::Terrain) a ground mesh in square blocks (each in full detail near
///    the main camera and coarse farther away), a translucent water plane at the water level and
///    the trees and rocks, one mesh per block, but within 30 m of the camera a look for each
///    tree and rock the world built under its "Props" object (the trunk below "Tree", the
///    foliage below its "Crown", a rock below "Rock"), so that the camera can fade each on its
///    own; how near is near, and how far trees are drawn, follow the quality level
///    (Engine::QualitySettings). With the world art (WorldArtLook.h) the ground is textured
///    and blended, the water follows the lakes and the river with a moving surface and a shore,
///    the sky box is set, and trees, bushes and rocks are the art's meshes, merged per block;
///    without it (logged) the world keeps its plain colours;
///  - to every animal (a Game::AnimalLook, or an Engine::Animal without one: the player) a body
///    of its proportions and colours, unless it wears a look already (a renderer of its own or
///    a child named "...Look"; other renderers below it, such as a health bar, do not count):
///    the skinned, animated body of its art (AnimalLook::art; the player's kind for the
///    player) where the animals bundle has it (SkinnedBody.h), else a jointed one;
///  - to pickups (Game::CoinItem, Game::HealthPackItem) a coin standing on its edge or a small
///    box, in the colour of their Game::AnimalLook;
///  - to the knockable props, their break effect and the robot their looks (DressProps);
///  - at quality levels without a shadow map, a blob shadow under each animal (BlobShadows.h);
///  - a Camera to objects tagged "MainCamera" without one, and a sun when the scene has no Light.
/// Pooled objects made later get theirs on the frame they first exist.
/// Every active Game::TextMesh (floating popups) is shown as UI text on an overlay canvas
/// ("WorldLabels", below every other canvas), centred where the main camera sees its object, in
/// its colour and alpha, with the sprite of a Game::SpriteRenderer on the same object to its
/// left; texts behind the camera or outside its view are not shown.
/// Remove it (destroy the SceneLook) before the World ends.
class SceneLook {
  public:
    explicit SceneLook(Engine::World& world);
    ~SceneLook();
    SceneLook(const SceneLook&) = delete;
    SceneLook& operator=(const SceneLook&) = delete;

    /// Adds what is missing now and places the world labels (the frame hook calls it).
    void Dress();

    /// One block of the ground's look: the full mesh and the coarse one, shown by distance
    /// (the quality level's terrain detail distance), and its trees and rocks (one mesh, or
    /// near the camera a look each), shown within the level's props distance.
    struct GroundBlock {
        Engine::Ref<Engine::GameObject> near, far, props;
        /// The world's trees and rocks on the block, and their own looks (made once the block
        /// first comes near the camera).
        std::vector<Engine::Ref<Engine::GameObject>> propObjects, propLooks;
        bool propLooksMade = false, propLooksShown = false;
        Engine::Vector3 center;
        float radius = 0;
    };

  private:
    void PlaceLabels();
    /// The animals art of `name`, or nullptr (the bundle is read on first use).
    const AnimalArt* ArtOf(const std::string& name);
    void ChooseGroundDetail();

    Engine::World& world_;
    int dressHook_ = 0;
    std::vector<GroundBlock> blocks_;
    // The labels' canvas object, found by name once rather than every frame.
    Engine::Ref<Engine::GameObject> labelCanvas_;
    std::unique_ptr<AnimalArtBundle> art_;
};

}  // namespace Quillomb::App
