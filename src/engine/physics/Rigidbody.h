#pragma once
// A rigid body: lets the physics step move its object. Add and remove it at run time.
//
// The body's shape is the first enabled non-trigger collider on the same object (a body without
// one still falls but touches nothing); when the body is removed, that collider stands alone
// again where the object is then. After each physics step a dynamic body writes its
// object's world position and rotation; an object moved by game code teleports its body before
// the next step, keeping the velocity. A kinematic body follows its transform and is moved by
// nothing else.
//
// Units: metres, kilograms, seconds of game time.

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

namespace detail {
struct BodyState;
}

enum class ForceMode {
    Force,           ///< newtons, applied over the next fixed step
    Acceleration,    ///< metres per second squared, over the next fixed step, mass ignored
    Impulse,         ///< newton seconds, at once
    VelocityChange,  ///< metres per second, at once, mass ignored
};

/// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// Kilograms; values at or below 0 are replaced by 1e-7.
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Linear velocity in world space, metres per second.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// Angular velocity in world space, radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    /// Drag coefficients per second (0 = none).
    float drag() const { return drag_; }
    void SetDrag(float v);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float v);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool v);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool v);
    /// RigidbodyConstraints bits: frozen axes of position and rotation.
    int constraints() const { return constraints_; }
    void SetConstraints(int bits);

    /// Pushes the body's centre (see ForceMode for units and timing). Ignored while kinematic.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Turns the body: torque in newton metres (Force) or an angular impulse (Impulse).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// World position and rotation of the body (its object's transform).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Places the body and its object at once (both kinds of body).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    detail::BodyState* state() const { return state_.get(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics;
    float mass_ = 1;
    float drag_ = 0, angularDrag_ = 0.05f;
    bool useGravity_ = true, isKinematic_ = false;
    int constraints_ = 0;
    Vector3 pendingVelocity_, pendingAngular_;  // kept while the body is not in a world
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace Engine
