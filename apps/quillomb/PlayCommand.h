#pragma once
// `quillomb play`: one run of the game in a window.

#include <iosfwd>
#include <memory>

#include "CommandLine.h"
#include "engine/storage/DataFolder.h"

namespace Engine {
class World;
}

namespace Quillomb::App {

/// Starts the game with the player's data folder; returns the exit status.
int RunPlay(const Options& options, const Engine::DataFolder& folder, std::ostream& out,
            std::ostream& err);

/// Gives what the scenes build a look until they carry renderers of their own: once per frame,
/// before drawing, it adds
///  - to the terrain (Engine::Terrain) a ground mesh, a translucent water plane at the water
///    level and one mesh of all its trees and rocks;
///  - to every animal (a Game::AnimalLook, or an Engine::Animal without one: the player) a body
///    of its proportions and colours, unless the object has a renderer already;
///  - a Camera to objects tagged "MainCamera" without one, and a sun when the scene has no Light.
/// While the main camera's object carries nothing but its Camera, it follows the object tagged
/// "Player" from behind and above. Remove it (destroy the SceneLook) before the World ends.
class SceneLook {
  public:
    explicit SceneLook(Engine::World& world);
    ~SceneLook();
    SceneLook(const SceneLook&) = delete;
    SceneLook& operator=(const SceneLook&) = delete;

    /// Adds what is missing now (the frame hook calls it).
    void Dress();
    /// Moves a bare main camera behind the player; `seconds` of real time since the last call.
    void Follow(float seconds);

  private:
    Engine::World& world_;
    int dressHook_ = 0, followHook_ = 0;
};

}  // namespace Quillomb::App
