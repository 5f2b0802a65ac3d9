#pragma once
// Colliders: the shapes of the physics world, as components.
//
// A collider's group is its object's layer; the layer collision matrix of Physics decides which
// groups meet. A trigger collider has no physical response: its contacts become OnTriggerEnter /
// OnTriggerExit on every component of both objects, after the physics step (see Physics.h).
// Colliders follow their object's transform: an object moved by game code moves its colliders
// before the next query or step. A collider on an object with a Rigidbody may become that
// body's shape (the first enabled non-trigger collider of the object).
//
// Sizes are in the object's local units and scale with the object's lossy scale.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btCollisionShape;

namespace Engine {

class Physics;
class Rigidbody;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
  public:
    Collider();
    /// A copy keeps the settings; it joins the physics world when its copy is enabled.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Centre of the shape in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);

    /// The Rigidbody on this object or its nearest parent that has one, or nullptr. Transient.
    Rigidbody* attachedRigidbody() const;

    // Used by Physics and Rigidbody.
    /// The Bullet shape for the given lossy scale; owned by the caller.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const = 0;
    /// True for colliders whose shape is placed at the object's origin without rotation or
    /// centre (the terrain); the shape's own offset is given by ShapeOffset.
    virtual bool IsAxisAligned() const { return false; }
    virtual Vector3 ShapeOffset(Vector3 /*scale*/) const { return {}; }
    detail::ColliderState* state() const { return state_.get(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Call after a setting that changes the shape.
    void MarkShapeDirty();

  private:
    bool isTrigger_ = false;
    Vector3 center_;
    std::unique_ptr<detail::ColliderState> state_;
};

/// A box of `size` around `center`.
class BoxCollider : public Collider {
  public:
    Vector3 size() const { return size_; }
    /// Full edge lengths in local units; negative values are taken as their magnitude.
    void SetSize(Vector3 value);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;

  private:
    Vector3 size_ = Vector3::one();
};

/// A sphere of `radius` around `center` (scaled by the largest axis of the lossy scale).
class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;

  private:
    float radius_ = 0.5f;
};

/// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` is the full length, caps
/// included (never less than two radii).
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    /// 0, 1 or 2; other values are ignored.
    void SetDirection(int axis);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// A height field: a grid of `columns` x `rows` heights (row-major, rows along +z, columns
/// along +x), `cellSize` apart, its (0, 0) corner at the object's position. Heights are in world
/// units above the object's position. The terrain ignores the object's rotation, scale and the
/// collider's centre. The heights are shared between copies.
class TerrainCollider : public Collider {
  public:
    /// Replaces the grid. Needs columns, rows >= 2 and columns x rows heights; anything else is
    /// logged and leaves an empty terrain that nothing hits.
    void SetHeights(int columns, int rows, std::vector<float> heights, Vector2 cellSize);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Vector2 cellSize() const { return cellSize_; }
    /// The height at grid point (column, row), clamped into the grid; 0 for an empty terrain.
    float HeightAt(int column, int row) const;
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    bool IsAxisAligned() const override { return true; }
    Vector3 ShapeOffset(Vector3 scale) const override;

  private:
    std::shared_ptr<const std::vector<float>> heights_;
    int columns_ = 0, rows_ = 0;
    Vector2 cellSize_{1, 1};
    float minHeight_ = 0, maxHeight_ = 0;
};

}  // namespace Engine
