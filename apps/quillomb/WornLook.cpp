#include "WornLook.h"

#include "AnimalBody.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::App {

using Engine::Color;
using Engine::Vector3;

// Meshes are white-ish where the material's colour should show and coloured where it should not.
Engine::MeshPtr HatMesh(const std::string& name, float size) {
    Engine::MeshBuilder b;
    const Color white = Color::white();
    if (name == "hatCrown") {
        b.Cylinder({}, size * 0.3f, size * 0.16f, white, 10);
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 6;
            const Vector3 at{std::cos(a) * size * 0.24f, size * 0.14f, std::sin(a) * size * 0.24f};
            b.Cone(at, size * 0.08f, size * 0.22f, white, 4);
            b.Ellipsoid(at + Vector3{0, size * 0.05f, 0}, Vector3::one() * size * 0.035f,
                        Color{0.85f, 0.1f, 0.2f, 1}, 5, 3);
        }
    } else if (name == "hatFlowers") {
        for (int i = 0; i < 7; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 7;
            const Vector3 at{std::cos(a) * size * 0.3f, size * 0.02f, std::sin(a) * size * 0.3f};
            for (int p = 0; p < 5; ++p) {
                const float q = static_cast<float>(p) * 1.2566371f;
                b.Ellipsoid(at + Vector3{std::cos(q), 0, std::sin(q)} * size * 0.09f,
                            {size * 0.085f, size * 0.035f, size * 0.085f}, white, 5, 3);
            }
            b.Ellipsoid(at + Vector3{0, size * 0.03f, 0}, Vector3::one() * size * 0.055f,
                        Color{1, 0.9f, 0.3f, 1}, 5, 3);
        }
    } else if (name == "hatHorns") {
        for (float side : {-1.0f, 1.0f}) {
            // Leaning out and back, the way a goat's horns grow.
            b.transform =
                Engine::Matrix4::TRS({side * size * 0.2f, 0, 0},
                                     Engine::Quaternion::Euler(-30, 0, -side * 30), Vector3::one());
            b.Cone({}, size * 0.12f, size * 0.7f, white, 6);
        }
    } else {
        b.Ellipsoid({}, {size * 0.32f, size * 0.14f, size * 0.34f}, white, 8, 4);
    }
    return b.Build("Hat");
}

namespace {

// Patches on the torso's ellipsoid (half sizes `r`, centred on the origin), standing a little
// off its surface.
Engine::MeshPtr SpotsMesh(const std::string& name, Vector3 r) {
    Engine::MeshBuilder b;
    const Color white = Color::white();
    auto onSurface = [&](float yaw, float pitch) {
        // A direction from the torso's centre; z runs along the body.
        const Vector3 d{std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                        std::cos(pitch) * std::cos(yaw)};
        return Vector3{d.x * r.x, d.y * r.y, d.z * r.z} * 1.02f;
    };
    const float patch = std::min(r.x, std::min(r.y, r.z));
    // A flat patch lying on the surface at `at`: `along` across its local x (which is level,
    // or runs about the body for `aboutBody`), `across` over its local y.
    auto flat = [&](Vector3 at, float along, float across, bool aboutBody = false) {
        const Vector3 normal{at.x / (r.x * r.x), at.y / (r.y * r.y), at.z / (r.z * r.z)};
        Vector3 up = Vector3::up();
        if (aboutBody || std::abs(normal.normalized().y) > 0.95f) up = {0, 0, 1};
        b.transform =
            Engine::Matrix4::TRS(at, Engine::Quaternion::LookRotation(normal, up), Vector3::one());
        b.Ellipsoid({}, {along, across, std::min(along, across) * 0.3f}, white, 6, 3);
    };
    if (name == "spotsStripes") {
        // Bands across the back from one flank to the other.
        for (int i = 0; i < 6; ++i) {
            const float z = (static_cast<float>(i) - 2.5f) * 0.28f;
            const float ring = std::sqrt(1 - z * z);
            for (int k = -7; k <= 7; ++k) {
                const float a = static_cast<float>(k) * 0.2f;  // from the top, about the body
                const Vector3 at{std::sin(a) * r.x * ring * 1.01f, std::cos(a) * r.y * ring * 1.01f,
                                 z * r.z};
                flat(at, patch * 0.2f, patch * 0.08f, true);
            }
        }
    } else {
        const bool rosettes = name == "spotsRosettes";
        // A fixed scatter over the back and the flanks.
        const int count = rosettes ? 22 : 44;
        for (int i = 0; i < count; ++i) {
            // The golden angle around, a second irrational step up and down: no two spots
            // line up.
            const float yaw = static_cast<float>(i) * 2.39996f;
            const float pitch =
                -0.45f + 1.85f * std::fmod(static_cast<float>(i) * 0.7548777f, 1.0f);
            const Vector3 at = onSurface(yaw, pitch);
            const float s = patch * (rosettes ? 0.45f : 0.2f) * (0.8f + 0.06f * (i % 6));
            if (rosettes) {
                // A ring of dark flecks around the spot's middle, on the surface.
                const float ring = s / patch * 0.55f;  // radians on the ellipsoid
                for (int p = 0; p < 6; ++p) {
                    const float q = static_cast<float>(p) * 1.0471976f;
                    const Vector3 fleck =
                        onSurface(yaw + std::cos(q) * ring / std::max(std::cos(pitch), 0.3f),
                                  pitch + std::sin(q) * ring);
                    flat(fleck, s * 0.42f, s * 0.3f);
                }
            } else {
                flat(at, s, s);
            }
        }
    }
    return b.Build("Spots");
}

void AddPart(Engine::World& world, Engine::Transform& parent, const char* name,
             Engine::MeshPtr mesh, const Engine::MaterialPtr& material, Vector3 at) {
    Engine::GameObject& go = world.CreateObject(name, &parent);
    go.layer = parent.gameObject().layer;
    go.transform().SetLocalPosition(at);
    auto& r = go.AddComponent<Engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    // A copy, so that the catalogue's material is never changed through the renderer.
    r.SetMaterial(std::make_shared<Engine::Material>(*material));
}

}  // namespace

void AddWornLook(Engine::World& world, Engine::GameObject& animal, const Game::AnimalLook& look,
                 const Engine::QuadrupedShape& shape) {
    const Engine::QuadrupedFrame frame = Engine::Shapes::QuadrupedFrameOf(shape);
    // On a jointed body the hat sits on the head joint and the spots on the torso's, so that
    // they move with the part they are on.
    Engine::Transform* head = HeadJointOf(animal);
    Engine::Transform* torso = head ? head->parent() : nullptr;
    if (look.hat.shown && look.hat.material) {
        const float size = frame.headSize * std::max(shape.headWidth, 0.6f);
        const Vector3 at = frame.head + Vector3{0, frame.headSize * 0.36f, -frame.headSize * 0.05f};
        AddPart(world, head ? *head : animal.transform(), "HatLook",
                HatMesh(look.hat.material->name, size), look.hat.material,
                head ? at - frame.headJoint : at);
    }
    if (look.spots.shown && look.spots.material)
        AddPart(world, torso ? *torso : animal.transform(), "SpotsLook",
                SpotsMesh(look.spots.material->name, frame.torsoRadii), look.spots.material,
                torso ? Vector3{} : frame.torso);
}

}  // namespace Quillomb::App
