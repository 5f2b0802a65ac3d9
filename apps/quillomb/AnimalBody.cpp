#include "AnimalBody.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/anim/QuadrupedRig.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Quillomb::App {

namespace {

// Beyond this an animal is not drawn at all; beyond kFarDetail only its torso, as a box.
constexpr float kAnimalCullDistance = 260;
constexpr float kFarDetail = 70;

Engine::GameObject& Part(Engine::World& world, const char* name, Engine::Transform& parent,
                         Engine::Vector3 at, Engine::MeshPtr mesh, Engine::MeshPtr far = nullptr) {
    Engine::GameObject& go = world.CreateObject(name, &parent);
    go.layer = parent.gameObject().layer;
    go.transform().SetLocalPosition(at);
    if (mesh) {
        auto& r = go.AddComponent<Engine::MeshRenderer>();
        r.mesh = std::move(mesh);
        r.cullDistance = kAnimalCullDistance;
        r.farDistance = kFarDetail;
        r.farMesh = std::move(far);
    }
    return go;
}

// Every value of a shape, so that equal shapes share their parts' meshes.
using ShapeKey = std::array<float, 24>;

ShapeKey KeyOf(const Engine::QuadrupedShape& s) {
    return {s.body.x,
            s.body.y,
            s.body.z,
            s.headScale,
            s.legLength,
            s.tail,
            s.horns,
            s.color.r,
            s.color.g,
            s.color.b,
            s.color.a,
            s.secondaryColor.r,
            s.secondaryColor.g,
            s.secondaryColor.b,
            s.secondaryColor.a,
            s.snout,
            s.headWidth,
            s.earSize,
            s.eyeSize,
            s.torsoWidth,
            s.torsoHeight,
            s.neckWidth,
            s.frontLegWidth,
            s.backLegWidth};
}

struct SharedBody {
    Engine::QuadrupedParts parts;
    // Far away the torso is drawn as a box of its bounds and the rest not at all.
    Engine::MeshPtr farBody;
};

// The parts of `shape`, built once per shape (a species' animals share one look, so they share
// one mesh per part and are drawn instanced). Bounded: looks a player tries on come and go.
const SharedBody& SharedParts(const Engine::QuadrupedShape& shape) {
    static std::map<ShapeKey, SharedBody> cache;
    constexpr std::size_t kMaxShapes = 256;
    const ShapeKey key = KeyOf(shape);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kMaxShapes) cache.clear();
    SharedBody body{Engine::Shapes::QuadrupedPartsOf(shape), nullptr};
    const Engine::Bounds& b = body.parts.body->bounds();
    Engine::MeshBuilder box;
    box.Box(b.center, b.extents * 2, shape.color);
    auto far = box.Build("QuadrupedFarBody");
    far->closed = true;
    body.farBody = std::move(far);
    return cache.emplace(key, std::move(body)).first->second;
}

}  // namespace

Engine::GameObject& AddJointedBody(Engine::World& world, Engine::GameObject& animal,
                                   const Engine::QuadrupedShape& shape) {
    const SharedBody& shared = SharedParts(shape);
    const Engine::QuadrupedParts& parts = shared.parts;
    Engine::GameObject& look = world.CreateObject("BodyLook", &animal.transform());
    look.layer = animal.layer;
    Engine::Transform& body =
        Part(world, kBodyJoint, look.transform(), parts.bodyJoint, parts.body, shared.farBody)
            .transform();
    auto& rig = look.AddComponent<Engine::QuadrupedRig>();
    rig.body = &body;
    rig.head = &Part(world, kHeadJoint, body, parts.headJoint, parts.head).transform();
    static constexpr const char* kLegs[4] = {"LegFrontLeft", "LegFrontRight", "LegBackLeft",
                                             "LegBackRight"};
    for (std::size_t i = 0; i < 4; ++i)
        rig.legs[i] =
            &Part(world, kLegs[i], body, parts.legJoints[i], i < 2 ? parts.leg : parts.backLeg)
                 .transform();
    if (parts.tail) rig.tail = &Part(world, "Tail", body, parts.tailJoint, parts.tail).transform();

    // A stride of about one and a half body lengths; small animals bob and lunge less.
    const float length = std::max(shape.body.z, 0.1f);
    rig.strideLength = std::max(length * 1.3f, parts.legLength * 2.5f);
    rig.bobHeight = std::max(shape.body.y, 0.1f) * 0.05f;
    rig.lungeDistance = length * 0.22f;
    rig.lyingHeight = parts.lyingHeight;
    rig.SetRestPose();
    return look;
}

Engine::Transform* HeadJointOf(const Engine::GameObject& animal) {
    Engine::Transform* look = animal.transform().Find("BodyLook");
    Engine::Transform* body = look ? look->Find(kBodyJoint) : nullptr;
    return body ? body->Find(kHeadJoint) : nullptr;
}

}  // namespace Quillomb::App
