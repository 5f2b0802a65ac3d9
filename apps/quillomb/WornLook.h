#pragma once
// What an animal wears over its body, for the renderer: a hat on the head and a spot pattern on
// the coat, each its own child mesh ("HatLook", "SpotsLook") of the animal.

#include "engine/render/MeshShapes.h"

namespace Engine {
class World;
class GameObject;
}  // namespace Engine
namespace Quillomb::Game {
class AnimalLook;
}

namespace Quillomb::App {

/// The hat a material of that name picks (see AddWornLook), `size` metres across its brim,
/// standing on its origin.
Engine::MeshPtr HatMesh(const std::string& name, float size);

/// Adds to `animal` the hat and the spot pattern its `look` shows, fitted to the body `shape`
/// it is drawn with. The material's name picks the shape ("hatCrown", "hatFlowers", "hatHorns";
/// "spotsDots", "spotsStripes", "spotsRosettes"; another name: a plain cap or round spots), its
/// colour tints the mesh; an item not shown or without a material adds nothing.
void AddWornLook(Engine::World& world, Engine::GameObject& animal, const Game::AnimalLook& look,
                 const Engine::QuadrupedShape& shape);

}  // namespace Quillomb::App
