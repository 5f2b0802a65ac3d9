/*
 * Moves the menu's camera and animals by one scheme: each keeps an angle, advances it every frame
 * and works out its place on a circle from it, with the height taken from a ground function. The
 * builder creates the world first, since the circles' centre and the ground data come from it,
 * then the camera, then up to six animals. Camera and animals differ in their clocks: the camera
 * turns in real time, the animals walk in game time and stand still when that is stopped.
 */
#include "content/MenuWorld.h"

#include <cmath>
#include <numbers>

#include "content/AnimalMotion.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::Content {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

// An empty std::function throws when called, so without a ground function the fallback height, the
// centre's, is used.
float GroundOr(const std::function<float(float, float)>& groundAt, float x, float z,
               float fallback) {
    return groundAt ? groundAt(x, z) : fallback;
}

}  // namespace

// Angle 0 lies on the +z side of the centre and 90 on the +x side. The height counts from the
// higher of the ground below and the centre: with the centre at 10 and a height of 6, ground at 14
// puts the camera at 20, while a dip to 7 leaves it at 16.
void MenuCameraOrbit::Place() {
    const float a = angle * kRadiansPerDegree;
    const float x = center.x + radius * std::sin(a), z = center.z + radius * std::cos(a);
    // Never under the ground it circles over.
    const float ground = std::max(GroundOr(groundAt, x, z, center.y), center.y);
    transform().SetPosition({x, ground + height, z});
    transform().LookAt({center.x, center.y + lookHeight, center.z});
}

void MenuCameraOrbit::LateUpdate() {
    // Wrapped at 360 so that the float keeps its precision however long the menu stays open. At 5
    // degrees a second a round takes 72 seconds.
    angle = std::fmod(angle + degreesPerSecond * world().time().unscaledDeltaTime(), 360.0f);
    Place();
}

void MenuWanderer::Place() {
    const float a = angle * kRadiansPerDegree;
    const float x = center.x + radius * std::sin(a), z = center.z + radius * std::cos(a);
    transform().SetPosition({x, GroundOr(groundAt, x, z, center.y), z});
    // Facing along the circle.
    const float ax = std::cos(a) * direction, az = -std::sin(a) * direction;
    const Engine::Vector3 p = transform().position();
    transform().LookAt({p.x + ax, p.y, p.z + az});
}

void MenuWanderer::Update() {
    // The step below divides by the radius.
    if (radius <= 0) return;
    // Distance over radius is the turn in radians, then converted to degrees: 1.2 metres on a
    // radius of 5 is 0.24 radians, about 13.75 degrees.
    const float step = speed * world().time().deltaTime() / radius / kRadiansPerDegree;
    angle = std::fmod(angle + direction * step, 360.0f);
    Place();
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetFloat("Speed", speed);
}

void BuildMenuWorld(World& world, const SceneContent& content) {
    // The ground, water and trees without the navigation mesh: nothing walks by it here.
    const WorldInfo info = BuildWorld(world, content.world, false);
    const std::shared_ptr<const Engine::TerrainData> data = info.data;
    // Captures the shared pointer by value, so the terrain data lives as long as a camera or
    // animal holds this function.
    auto groundAt = [data](float x, float z) { return data ? data->HeightAt(x, z) : 0.0f; };
    const Engine::Vector3 start = info.startPoint;

    GameObject& cameraObject = world.CreateObject("MenuCamera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.farClipPlane = 450;
    camera.fieldOfView = 50;
    auto& orbit = cameraObject.AddComponent<MenuCameraOrbit>();
    orbit.center = start;
    orbit.groundAt = groundAt;
    orbit.Place();

    // Two of each of the first species that are not hunters, on circles about the start.
    if (!content.wildlife) return;
    int placed = 0;
    for (const SpeciesConfig& species : content.wildlife->config.species) {
        if (species.kind == AnimalKind::Hostile) continue;
        // The count runs on across species, so six animals means the first three species that pass
        // the test.
        for (int i = 0; i < 2 && placed < 6; ++i, ++placed) {
            GameObject& animal = world.CreateObject("MenuAnimal");
            auto& animator = animal.AddComponent<Engine::Animator>();
            animator.historyCapacity = 0;
            animator.AddParameter("Speed", Engine::AnimatorParameterType::Float);
            AddMotionStates(animator, true);
            auto& look = animal.AddComponent<Game::AnimalLook>();
            look.body = species.look.body;
            look.headScale = species.look.headScale;
            look.legLength = species.look.legLength;
            look.tail = species.look.tail;
            look.horns = species.look.horns;
            look.color = species.look.color;
            look.secondaryColor = species.look.secondaryColor;
            auto& walk = animal.AddComponent<MenuWanderer>();
            walk.center = start;
            // Each animal has its own circle, with radii 4, 6.5, 9 and so on up to 16.5, so no two
            // share a path. The two of a species walk in opposite directions, at 0.8 and 1.1
            // metres a second.
            walk.radius = 4.0f + 2.5f * static_cast<float>(placed);
            walk.angle = 70.0f * static_cast<float>(placed);
            walk.direction = placed % 2 == 0 ? 1.0f : -1.0f;
            walk.speed = 0.8f + 0.3f * static_cast<float>(i);
            walk.groundAt = groundAt;
            walk.Place();
        }
        if (placed >= 6) break;
    }
}

}  // namespace Quillomb::Content
