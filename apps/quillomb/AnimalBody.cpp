#include "AnimalBody.h"

#include <algorithm>

#include "engine/anim/QuadrupedRig.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Quillomb::App {

namespace {

Engine::GameObject& Part(Engine::World& world, const char* name, Engine::Transform& parent,
                         Engine::Vector3 at, Engine::MeshPtr mesh) {
    Engine::GameObject& go = world.CreateObject(name, &parent);
    go.layer = parent.gameObject().layer;
    go.transform().SetLocalPosition(at);
    if (mesh) go.AddComponent<Engine::MeshRenderer>().mesh = std::move(mesh);
    return go;
}

}  // namespace

Engine::GameObject& AddJointedBody(Engine::World& world, Engine::GameObject& animal,
                                   const Engine::QuadrupedShape& shape) {
    const Engine::QuadrupedParts parts = Engine::Shapes::QuadrupedPartsOf(shape);
    Engine::GameObject& look = world.CreateObject("BodyLook", &animal.transform());
    look.layer = animal.layer;
    Engine::Transform& body =
        Part(world, kBodyJoint, look.transform(), parts.bodyJoint, parts.body).transform();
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
