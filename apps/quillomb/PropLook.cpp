/*
 * Builds plain meshes from boxes and cylinders and hangs them as child objects on props, break
 * effects and robots. DressProps is the way in: it skips objects that HasLook recognises, picks a
 * mesh function by the object's type (for a prop also by its shape and size) and attaches the
 * result with AddLook. The child's name is the only mark that an object is done, so a name passed
 * to AddLook must end in "Look", or the next call would add a second one. Robots also get a
 * RobotFallPose, which turns their look frame by frame from the character's state.
 */
#include "PropLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "character/Character.h"
#include "content/BreakBurst.h"
#include "content/Props.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"

namespace Quillomb::App {

namespace {

// Only direct children count, and only the end of the name: "PropLook" and a bare "Look" both
// match, while "Lookout" does not.
bool HasLook(const Engine::GameObject& go) {
    const Engine::Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const std::string& name = t.GetChild(i)->gameObject().name;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "Look") == 0) return true;
    }
    return false;
}

void AddLook(Engine::World& world, Engine::GameObject& parent, const char* name,
             Engine::MeshPtr mesh) {
    Engine::GameObject& look = world.CreateObject(name, &parent.transform());
    look.layer = parent.layer;
    look.AddComponent<Engine::MeshRenderer>().mesh = std::move(mesh);
}

// Alpha is left alone; the cap at 1 matters only for factors above 1, which would brighten.
Engine::Color Shade(Engine::Color c, float f) {
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

// Like the other props' meshes, the crate stands on y = 0 with its origin at the middle of its
// base.
Engine::MeshPtr CrateMesh(Engine::Vector3 s, Engine::Color c) {
    Engine::MeshBuilder b;
    b.Box({0, s.y * 0.5f, 0}, s, c);
    // Darker edge planks on the four upright edges and a cross plank on the two broad faces.
    const Engine::Color dark = Shade(c, 0.7f);
    // A crate 1 wide and 0.5 deep gets edges 0.06 thick. Their centres lie 0.4 e inside the
    // corner, so each edge sticks out by 0.1 e and its faces never coincide with the crate's own.
    const float e = std::min(s.x, s.z) * 0.12f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            b.Box({x * (s.x * 0.5f - e * 0.4f), s.y * 0.5f, z * (s.z * 0.5f - e * 0.4f)},
                  {e, s.y * 1.01f, e}, dark);
    for (float z : {-1.0f, 1.0f})
        b.Box({0, s.y * 0.5f, z * s.z * 0.505f}, {s.x * 0.9f, e, e * 0.3f}, dark);
    for (float x : {-1.0f, 1.0f})
        b.Box({x * s.x * 0.505f, s.y * 0.5f, 0}, {e * 0.3f, e, s.z * 0.9f}, dark);
    return b.Build("Crate");
}

// The three stacked cylinders share the height as 0.12 + 0.76 + 0.12, the ends narrower. The
// radius comes from s.x alone; s.z is not used.
Engine::MeshPtr BarrelMesh(Engine::Vector3 s, Engine::Color c) {
    Engine::MeshBuilder b;
    const float r = s.x * 0.5f;
    b.Cylinder({}, r * 0.9f, s.y * 0.12f, c, 12);
    b.Cylinder({0, s.y * 0.12f, 0}, r, s.y * 0.76f, c, 12);
    b.Cylinder({0, s.y * 0.88f, 0}, r * 0.9f, s.y * 0.12f, c, 12);
    const Engine::Color hoop{0.25f, 0.25f, 0.27f, 1};
    // The hoops cover 0.20 to 0.25 and 0.78 to 0.83 of the height, within the wide middle part, so
    // 3% more radius is enough to show them.
    for (float y : {0.2f, 0.78f})
        b.Cylinder({0, s.y * y, 0}, r * 1.03f, s.y * 0.05f, hoop, 12);
    return b.Build("Barrel");
}

Engine::MeshPtr FenceMesh(Engine::Vector3 s, Engine::Color c) {
    Engine::MeshBuilder b;
    // Even a paper-thin fence gets posts 0.1 thick; they are set in by half of that, so their
    // outer faces end at the fence's width.
    const float post = std::max(s.z, 0.1f);
    for (float x : {-1.0f, 1.0f})
        b.Box({x * (s.x * 0.5f - post * 0.5f), s.y * 0.5f, 0}, {post, s.y, post}, Shade(c, 0.8f));
    for (float y : {0.35f, 0.75f})
        b.Box({0, s.y * y, 0}, {s.x, s.y * 0.16f, s.z * 0.6f}, c);
    return b.Build("Fence");
}

Engine::MeshPtr SplintersMesh() {
    // Splinters and chips on two rings around the centre, at a few heights, in wood colours.
    Engine::MeshBuilder b;
    const Engine::Color colors[] = {
        {0.7f, 0.52f, 0.3f, 1}, {0.55f, 0.38f, 0.2f, 1}, {0.88f, 0.76f, 0.55f, 1}};
    constexpr int kCount = 22;
    for (int i = 0; i < kCount; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kCount;
        // Fixed patterns of i replace random numbers, so each call gives the same mesh. For i = 1
        // the radius is 0.9, the height 0.65, the turn about 16 degrees (57.3 turns radians into
        // degrees) and the length 0.4.
        const float r = 0.5f + 0.4f * static_cast<float>(i % 3);
        const float y = 0.25f + 0.4f * static_cast<float>((i * 5) % 4);
        b.transform = Engine::Matrix4::TRS(
            {std::sin(a) * r, y, std::cos(a) * r},
            Engine::Quaternion::Euler(30.0f * static_cast<float>(i % 4), a * 57.3f,
                                      45.0f * static_cast<float>(i % 3)),
            Engine::Vector3::one());
        b.Box({}, {0.12f, 0.1f, 0.5f - 0.1f * static_cast<float>(i % 3)}, colors[i % 3]);
    }
    return b.Build("Splinters");
}

Engine::MeshPtr RobotMesh(float height, float radius) {
    Engine::MeshBuilder b;
    const Engine::Color metal{0.55f, 0.6f, 0.66f, 1}, dark{0.28f, 0.3f, 0.34f, 1},
        eye{0.2f, 0.85f, 1, 1};
    // Every measure is a share of the height or of this width. Legs fill 0 to 0.4 of the height,
    // the body 0.4 to 0.76 and the head 0.77 to 0.97; the antenna ends at 1.05, a little above the
    // given height. The eye marks +z as the front.
    const float w = radius * 2;
    b.Box({-w * 0.22f, height * 0.2f, 0}, {w * 0.3f, height * 0.4f, w * 0.35f}, dark);
    b.Box({w * 0.22f, height * 0.2f, 0}, {w * 0.3f, height * 0.4f, w * 0.35f}, dark);
    b.Box({0, height * 0.58f, 0}, {w, height * 0.36f, w * 0.6f}, metal);
    b.Box({-w * 0.62f, height * 0.55f, w * 0.1f}, {w * 0.22f, height * 0.34f, w * 0.22f}, dark);
    b.Box({w * 0.62f, height * 0.55f, w * 0.1f}, {w * 0.22f, height * 0.34f, w * 0.22f}, dark);
    b.Box({0, height * 0.87f, 0}, {w * 0.55f, height * 0.2f, w * 0.5f}, metal);
    b.Box({0, height * 0.89f, w * 0.26f}, {w * 0.4f, height * 0.05f, w * 0.03f}, eye);
    b.Cylinder({0, height * 0.97f, 0}, w * 0.03f, height * 0.08f, dark, 5);
    return b.Build("Robot");
}

// Tips the robot's look onto its side while the robot lies fallen and stands it up again when
// it gets up (its collider stays as it is: only the look falls).
class RobotFallPose : public Engine::Behaviour {
  public:
    Engine::Ref<Game::Character> robot;
    float radius = 0.4f;

  protected:
    void LateUpdate() override {
        const Game::Character* r = robot.get();
        if (!r) return;
        // The state is read anew each frame, so a robot that gets up halfway through its fall
        // turns back from the angle it has reached.
        const float target = r->IsDown() ? 90.0f : 0.0f;
        const float step = kDegreesPerSecond * world().time().deltaTime();
        // The min and max stop the turn exactly at the target: from 89 degrees a step of 3 gives
        // 90, not 92. A full fall takes half a second.
        angle_ =
            angle_ < target ? std::min(target, angle_ + step) : std::max(target, angle_ - step);
        transform().SetLocalRotation(Engine::Quaternion::Euler(0, 0, angle_));
        // The look turns about its foot point, which would sink half the body's width into the
        // ground; the lift grows with the angle up to the full radius at 90 degrees.
        transform().SetLocalPosition({0, radius * angle_ / 90.0f, 0});
    }

  private:
    static constexpr float kDegreesPerSecond = 180;
    float angle_ = 0;
};

}  // namespace

void DressProps(Engine::World& world) {
    for (Content::PropSpot* spot : world.FindObjectsOfType<Content::PropSpot>(true)) {
        Engine::GameObject& go = spot->gameObject();
        if (HasLook(go)) continue;
        // Any capsule becomes a barrel. Otherwise a depth under a quarter of the width means a
        // fence: 2 wide and 0.3 deep is one (0.3 < 0.5). Only z is tested, so a prop thin along x
        // gets a crate.
        if (spot->shape == Content::PropKind::Shape::Capsule)
            AddLook(world, go, "PropLook", BarrelMesh(spot->size, spot->color));
        else if (spot->size.z < spot->size.x * 0.25f)
            AddLook(world, go, "PropLook", FenceMesh(spot->size, spot->color));
        else
            AddLook(world, go, "PropLook", CrateMesh(spot->size, spot->color));
    }
    for (Content::BreakBurst* burst : world.FindObjectsOfType<Content::BreakBurst>(true))
        if (!HasLook(burst->gameObject()))
            AddLook(world, burst->gameObject(), "SplintersLook", SplintersMesh());
    for (Game::Character* robot : world.FindObjectsOfType<Game::Character>(true)) {
        Engine::GameObject& go = robot->gameObject();
        if (HasLook(go)) continue;
        // Used for a character without a capsule collider.
        float height = 1.8f, radius = 0.4f;
        if (auto* capsule = go.GetComponent<Engine::CapsuleCollider>()) {
            height = capsule->height();
            radius = capsule->radius();
        }
        AddLook(world, go, "RobotLook", RobotMesh(height, radius));
        Engine::Transform* look = go.transform().Find("RobotLook");
        if (!look) continue;
        // The pose sits on the look, so the transform it turns is the look's and not the
        // character's.
        auto& pose = look->gameObject().AddComponent<RobotFallPose>();
        pose.robot = robot;
        pose.radius = radius;
    }
}

}  // namespace Quillomb::App
