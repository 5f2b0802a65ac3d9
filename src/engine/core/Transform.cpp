/*
 * Derives world placement from local values on demand and keeps the parent and child links of the
 * hierarchy in step. Position, rotation and scale changes end in Touch, which stamps a fresh
 * World-wide revision on this transform alone. A read compares the largest revision up the parent
 * chain with the one its cached placement was built at, and on a difference rebuilds it, parent
 * first. Watch counts are summed up the same chain, so moving a parent lists it for whatever is
 * watched below.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

const std::shared_ptr<detail::Life>& Transform::LifeBlock() const {
    return owner_.LifeBlock();
}

void Transform::UpdateWorld(std::uint64_t revision) const {
    const Vector3 sx = localRotation_ * Vector3{localScale_.x, 0, 0};
    const Vector3 sy = localRotation_ * Vector3{0, localScale_.y, 0};
    const Vector3 sz = localRotation_ * Vector3{0, 0, localScale_.z};
    if (parent_) {
        // Bringing the parent up to date here is what lets its worldRotation_ and worldScale_ be
        // read directly below.
        const WorldMatrix& p = parent_->worldMatrix();
        auto linear = [&p](Vector3 v) { return p.axisX * v.x + p.axisY * v.y + p.axisZ * v.z; };
        world_ = {linear(sx), linear(sy), linear(sz), p.translation + linear(localPosition_)};
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        world_ = {sx, sy, sz, localPosition_};
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldRevision_ = revision;
}

Vector3 Transform::position() const {
    return worldMatrix().translation;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// The worldMatrix() call is made for its side effect: it refreshes worldRotation_ if something up
// the chain changed.
Quaternion Transform::rotation() const {
    (void)worldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

// Descendants are not touched; they notice the change through hierarchyRevision(). The listed
// flags keep a transform in each World list once, however often it moves before the list is taken.
void Transform::Touch() {
    revision_ = owner_.world().NextTransformRevision();
    if (watchers_ > 0 && !listedMoved_) {
        listedMoved_ = true;
        owner_.world().ListMoved(*this);
    }
    if (spatialWatchers_ > 0 && !listedSpatial_) {
        listedSpatial_ = true;
        owner_.world().ListSpatiallyMoved(*this);
    }
}

void Transform::AddSpatialWatch(int delta) {
    for (Transform* t = this; t; t = t->parent_)
        t->spatialWatchers_ += delta;
}

void Transform::AddWatch(int delta) {
    for (Transform* t = this; t; t = t->parent_)
        t->watchers_ += delta;
}

std::uint64_t Transform::hierarchyRevision() const {
    std::uint64_t r = revision_;
    for (const Transform* a = parent_; a; a = a->parent_)
        r = std::max(r, a->revision_);
    return r;
}

Vector3 Transform::lossyScale() const {
    (void)worldMatrix();
    return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldMatrix& m = worldMatrix();
    return m.translation + m.axisX * local.x + m.axisY * local.y + m.axisZ * local.z;
}

// Undoes the chain from the root down, each level removing position, then rotation, then scale. A
// scale nearer zero than 1e-8 is replaced by 1e-8, so a flattened axis gives a huge value instead
// of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 v = localRotation_.Inverse() * (p - localPosition_);
    auto safe = [](float s) { return std::fabs(s) < 1e-8f ? 1e-8f : s; };
    return {v.x / safe(localScale_.x), v.y / safe(localScale_.y), v.z / safe(localScale_.z)};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 dir = worldPoint - position();
    // Within 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view name) const {
    // Destroyed children stay linked until World::FlushDestroyed, hence the IsAlive test.
    for (Transform* c : children_)
        if (c->owner_.IsAlive() && c->owner_.name == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // The index counts positions after this removal: in A, B, C, moving A to 1 gives B, A, C. The
    // clamp turns the huge index of SetAsLastSibling into an append.
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        owner_.world().log().Error("Cannot make a transform a child of itself or of its own child");
        return;
    }
    if (newParent && !newParent->owner_.IsAlive()) {
        owner_.world().log().Error("Cannot parent under a destroyed object");
        return;
    }
    if (newParent && newParent->owner_.isTemplate() != owner_.isTemplate()) {
        owner_.world().log().Error("Cannot move objects between a template and the scene");
        return;
    }
    // Read before relinking, since these values depend on the old parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    // The old chain must give back this subtree's counts while parent_ still points to it; the new
    // chain receives them after linking.
    if (watchers_ && parent_) parent_->AddWatch(-watchers_);
    if (spatialWatchers_ && parent_) parent_->AddSpatialWatch(-spatialWatchers_);
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (watchers_ && newParent) newParent->AddWatch(watchers_);
    if (spatialWatchers_ && newParent) newParent->AddSpatialWatch(spatialWatchers_);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        auto safe = [](float s) { return std::fabs(s) < 1e-8f ? 1e-8f : s; };
        localScale_ = {scale.x / safe(ps.x), scale.y / safe(ps.y), scale.z / safe(ps.z)};
    }
    // Needed even when the local values stay. With an own revision of 9, an old parent at 4 and a
    // new one at 3, the hierarchy revision would remain 9 and the cached placement of the old
    // parent would pass as current.
    Touch();
    if (newParent) {
        // A child lives in its parent's scene (and survives loads with it).
        int scene = newParent->owner_.scene_;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->owner_.scene_ = scene;
            for (Transform* c : t->children_)
                stack.push_back(c);
        }
    }
    // Comes last because it can run component callbacks, which then see finished links and
    // placement.
    owner_.world().RefreshHierarchy(owner_);
}

}  // namespace Engine
