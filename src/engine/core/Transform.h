#pragma once
// Position, rotation and scale of a GameObject, and its place in the object hierarchy.
// Every GameObject has exactly one Transform; a Transform lives and dies with its object, so a
// Ref<Transform> tests false once the object is destroyed.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class GameObject;
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    const std::shared_ptr<detail::Life>& LifeBlock() const;

    // Local values, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World values.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Product of the scales up the hierarchy (exact when no parent is rotated and scaled
    /// non-uniformly at once).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    /// Rotates about the local axes by Euler degrees.
    void Rotate(Vector3 eulerDegrees) {
        SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
    }
    /// Turns the forward axis towards a world point.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    /// Changes whenever this transform's local values or parent change (a World-wide counter:
    /// a larger value is a later change); 0 for a copy not touched since it was made.
    std::uint64_t revision() const { return revision_; }
    /// The largest revision of this transform and its parents: while it stays the same, so does
    /// the world placement. Lets services skip recomputing placements of what did not move.
    std::uint64_t hierarchyRevision() const;

    /// The world placement as an affine map: world = translation + axisX * x + axisY * y +
    /// axisZ * z for a local point (x, y, z). Cached with the hierarchy revision it was computed
    /// at: a read computes it again only when this transform or a parent changed since (position,
    /// rotation, lossyScale and TransformPoint read it too). The reference is transient.
    struct WorldMatrix {
        Vector3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1}, translation;
    };
    const WorldMatrix& worldMatrix() const {
        const std::uint64_t r = hierarchyRevision();
        if (r != worldRevision_) UpdateWorld(r);
        return world_;
    }

    /// A second kind of watch, for a spatial index (the render grid): like AddWatch, but a
    /// changed transform with spatial watchers at or below it is listed for
    /// World::TakeSpatiallyMoved.
    void AddSpatialWatch(int delta);
    int spatialWatchCount() const { return spatialWatchers_; }
    /// The spatial index that filed this transform (nullptr: none) and an index it keeps here
    /// for its own use (-1 by default). Not owned.
    const void* spatialOwner() const { return spatialOwner_; }
    int spatialSlot() const { return spatialSlot_; }
    void SetSpatialOwner(const void* owner, int slot = -1) {
        spatialOwner_ = owner;
        spatialSlot_ = slot;
    }

    /// Adds `delta` to the watchers of this transform and of each of its parents. While a
    /// transform or one below it is watched, its changes are listed for
    /// World::TakeMovedTransforms (the physics world watches the objects of its colliders).
    void AddWatch(int delta);
    /// Watchers of this transform and of the transforms below it.
    int watchCount() const { return watchers_; }
    /// A pointer the watching service keeps here to find its own data for this transform in
    /// O(1) (the physics world: its colliders on this object). Not owned; nullptr by default.
    void* watchData() const { return watchData_; }
    void SetWatchData(void* data) { watchData_ = data; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents; with worldPositionStays the world position, rotation and scale are kept.
    /// Reparenting under a descendant or under itself is refused. Changes the activation of the
    /// subtree when the new parent's activity differs.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in sibling order. Transient.
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& other) const;
    /// The first direct child with this name, or nullptr.
    Transform* Find(std::string_view name) const;

  private:
    friend class World;
    void DetachFromParent();
    void Touch();
    void UpdateWorld(std::uint64_t revision) const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    std::uint64_t revision_ = 0;
    int watchers_ = 0;
    void* watchData_ = nullptr;
    bool listedMoved_ = false;  // in the World's list of moved transforms
    // The cached world placement (see worldMatrix) and the hierarchy revision it is of.
    mutable std::uint64_t worldRevision_ = ~std::uint64_t{0};
    mutable WorldMatrix world_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    int spatialWatchers_ = 0;
    bool listedSpatial_ = false;  // in the World's list of spatially moved transforms
    const void* spatialOwner_ = nullptr;
    int spatialSlot_ = -1;
};

}  // namespace Engine
