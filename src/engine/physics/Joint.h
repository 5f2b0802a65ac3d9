#pragma once
// Joints between the Rigidbody on the joint's object and a connected Rigidbody (or the world).
//
// Anchors are points in the local space of their body: `anchor` on this object's body,
// `connectedAnchor` on the connected body (a world point when there is none). With
// autoConfigureConnectedAnchor (the default) the connected anchor is computed when the joint is
// built so that the bodies keep their present placement. A joint is (re)built before the next
// physics step after any of its settings changed.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class Rigidbody;
namespace detail {
struct JointState;
}

class Joint : public Component {
  public:
    Joint();
    Joint(const Joint& other);
    ~Joint() override;

    /// The other body; empty means the joint holds this body to the world.
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 local);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 local);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool v);
    /// Whether the two bodies still collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool v);

    /// Called by Physics: marks the joint for rebuilding.
    void MarkDirty();
    detail::JointState* state() const { return state_.get(); }
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_, connectedAnchor_;
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    std::unique_ptr<detail::JointState> state_;
};

/// Holds the two bodies in the placement they had when the joint was built.
class FixedJoint : public Joint {};

enum class ConfigurableJointMotion { Locked, Limited, Free };

/// Each of the six axes (x, y, z of the joint frame, which is this body's local frame at the
/// anchor) is locked, limited or free. Defaults: every axis free, as a new joint is.
class ConfigurableJoint : public Joint {
  public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    /// Metres each way for limited linear axes.
    float linearLimit = 0;
    /// Degrees for limited angular axes: x from low to high, y and z each way.
    float lowAngularXLimit = 0, highAngularXLimit = 0;
    float angularYLimit = 0, angularZLimit = 0;
};

}  // namespace Engine
