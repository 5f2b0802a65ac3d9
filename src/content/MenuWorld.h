#pragma once
// The world behind the main menu: the game's own ground, water and trees, a camera slowly
// circling the player's start, and a few animals of the game's species wandering about it.
// Nothing of the play runs here: the animals only walk their circles.

#include "content/SceneBuilder.h"
#include "engine/core/Component.h"

namespace Quillomb::Content {

/// Turns its object about `center` on a circle of `radius` metres, `height` metres above the
/// ground there, `degreesPerSecond` (real time: the menu may stand at time scale 0), looking
/// at a point `lookHeight` metres above the centre.
class MenuCameraOrbit : public Engine::Behaviour {
  public:
    Engine::Vector3 center;
    float radius = 16;
    float height = 6;
    float lookHeight = 1.5f;
    float degreesPerSecond = 5;
    float angle = 0;
    /// The ground height under a point, for the camera and the animals.
    std::function<float(float, float)> groundAt;

    /// Places the camera for the current angle.
    void Place();

  protected:
    void Start() override { Place(); }
    void LateUpdate() override;
};

/// Walks its animal on a circle of `radius` metres about `center`, on the ground, at `speed`
/// metres a second (game time), telling its animator the speed.
class MenuWanderer : public Engine::Behaviour {
  public:
    Engine::Vector3 center;
    float radius = 5;
    float speed = 1.2f;
    float angle = 0;
    /// +1 anticlockwise seen from above, -1 clockwise.
    float direction = 1;
    std::function<float(float, float)> groundAt;

    void Place();

  protected:
    void Start() override { Place(); }
    void Update() override;
};

/// Builds the world, the circling camera ("MenuCamera", the main camera) and the animals
/// into the active scene.
void BuildMenuWorld(World& world, const SceneContent& content);

}  // namespace Quillomb::Content
