#pragma once
// The jointed body the window gives an animal: its parts on joints that its animator's pose
// moves (Engine::QuadrupedRig).

#include "engine/render/MeshShapes.h"

namespace Engine {
class World;
class GameObject;
class Transform;
}  // namespace Engine

namespace Quillomb::App {

/// Names of the joints under the look, for whatever is fastened to a part (a hat on the head):
/// `look.transform().Find(kBodyJoint)->Find(kHeadJoint)`, or HeadJointOf(animal). The head
/// joint's origin is where the neck meets the head; +z points out of the face, +y up.
inline constexpr const char* kBodyJoint = "Body";
inline constexpr const char* kHeadJoint = "Head";

/// The head joint of the jointed body under `animal`, or nullptr. Transient.
Engine::Transform* HeadJointOf(const Engine::GameObject& animal);

/// Adds a child "BodyLook" to `animal` built from `shape`, standing on the animal's origin and
/// facing its +z: the torso on the joint "Body", and under it "Head", "LegFrontLeft",
/// "LegFrontRight", "LegBackLeft", "LegBackRight" and "Tail" (none without a tail), each
/// drawing its part. A QuadrupedRig on the look poses them from the animator on the animal (or
/// its parents). Returns the look.
Engine::GameObject& AddJointedBody(Engine::World& world, Engine::GameObject& animal,
                                   const Engine::QuadrupedShape& shape);

}  // namespace Quillomb::App
