/*
 * Turns collider settings into Bullet shapes and tells Physics when they change. Setters store the
 * value and raise a flag in the ColliderState, then call MarkDirty if the collider is registered;
 * the flag is raised either way, so a change made while disabled stays recorded. BuildShape makes
 * a new shape from the current fields on each call, so a shape built earlier does not pick up
 * later settings. Enabling and disabling drive the registration with the World's Physics.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
// Stores a magnitude: -2 becomes 2, while NaN and infinity become 0 so they never reach Bullet.
float Positive(float v) {
    return std::isfinite(v) ? std::fabs(v) : 0.0f;
}

// A height field that keeps its heights alive for as long as it exists.
class OwningHeightfield : public btHeightfieldTerrainShape {
  public:
    // Bullet keeps the raw height pointer without copying the data. The base is initialised before
    // heights_, so data() is read before the shared pointer is moved from; the move leaves the
    // vector where it is, and the pointer stays valid.
    OwningHeightfield(int columns, int rows, std::shared_ptr<const std::vector<float>> heights,
                      float minHeight, float maxHeight)
        : btHeightfieldTerrainShape(columns, rows, heights->data(), 1.0f, minHeight, maxHeight, 1,
                                    PHY_FLOAT, false),
          heights_(std::move(heights)) {}

  private:
    std::shared_ptr<const std::vector<float>> heights_;
};
}  // namespace

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}

// The copy gets a fresh state instead of the original's, so it starts unregistered and has its own
// flags.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      center_(other.center_),
      state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    if (state_->registered && state_->physics) state_->physics->Unregister(*this);
}

// Only the filter flag is raised, as the geometry is unchanged; setting the same value again
// causes no work.
void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    state_->filterDirty = true;
    if (state_->registered && state_->physics) state_->physics->MarkDirty(*this);
}

void Collider::SetCenter(Vector3 value) {
    center_ = value;
    // The centre moves the shape without altering its geometry, so only the placement is marked
    // stale.
    state_->placed = false;
    if (state_->registered && state_->physics) state_->physics->MarkDirty(*this);
}

// Searched anew on each call, so reparenting or adding a body needs no cache update.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::MarkShapeDirty() {
    state_->shapeDirty = true;
    if (state_->registered && state_->physics) state_->physics->MarkDirty(*this);
}

void Collider::OnEnable() {
    world().Service<Physics>().Register(*this);
}

void Collider::OnDisable() {
    if (state_->physics) state_->physics->Unregister(*this);
}

// ---- shapes --------------------------------------------------------------------------------

void BoxCollider::SetSize(Vector3 value) {
    size_ = {Positive(value.x), Positive(value.y), Positive(value.z)};
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) const {
    Vector3 half =
        Vector3::Scale(size_, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Thin boxes keep a margin below their half size, so they stay solid.
    float smallest = std::min({half.x, half.y, half.z});
    // Bullet's box margin lies inside the half extents. A half size of 0.05 gets a margin of
    // 0.025; from 0.08 up it is 0.04.
    shape->setMargin(std::min(0.04f, smallest * 0.5f));
    return shape;
}

void SphereCollider::SetRadius(float value) {
    radius_ = Positive(value);
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) const {
    // A Bullet sphere has a single radius, so it takes the largest axis: scale (1, -2, 1) with
    // radius 0.5 gives 1.
    float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return std::make_unique<btSphereShape>(radius_ * s);
}

void CapsuleCollider::SetRadius(float value) {
    radius_ = Positive(value);
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float value) {
    height_ = Positive(value);
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) return;
    direction_ = axis;
    MarkShapeDirty();
}

// The axis scale stretches the length and the larger of the other two scales the radius. Bullet
// wants the length without caps: height 2 and radius 0.5 at unit scale leave a cylinder of 1. If
// the caps alone exceed the height, the cylinder is clamped to 0 and a sphere remains.
std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) const {
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float along = direction_ == 0 ? s.x : direction_ == 1 ? s.y : s.z;
    float across = direction_ == 0   ? std::max(s.y, s.z)
                   : direction_ == 1 ? std::max(s.x, s.z)
                                     : std::max(s.x, s.y);
    float r = radius_ * across;
    float cylinder = std::max(0.0f, height_ * along - 2 * r);
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights,
                                 Vector2 cellSize) {
    // The size is multiplied as size_t to avoid int overflow. One non-finite height rejects the
    // whole grid, since it would spoil the bounds below.
    const bool ok =
        columns >= 2 && rows >= 2 && heights.size() == static_cast<std::size_t>(columns) * rows &&
        cellSize.x > 0 && cellSize.y > 0 &&
        std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
    if (!ok) {
        world().log().Error("TerrainCollider: bad height grid on '" + gameObject().name +
                            "'; the terrain is left empty");
        heights_.reset();
        columns_ = rows_ = 0;
    } else {
        // The bounds must be read before the vector is moved. The new grid is a separate
        // allocation, so shapes and copies holding the old one keep it intact.
        auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        minHeight_ = *lo;
        maxHeight_ = *hi;
        columns_ = columns;
        rows_ = rows;
        cellSize_ = cellSize;
        heights_ = std::make_shared<const std::vector<float>>(std::move(heights));
    }
    MarkShapeDirty();
}

float TerrainCollider::HeightAt(int column, int row) const {
    if (!heights_) return 0;
    column = std::clamp(column, 0, columns_ - 1);
    row = std::clamp(row, 0, rows_ - 1);
    // Row-major: with 4 columns, column 1 of row 2 is element 9.
    return (*heights_)[static_cast<std::size_t>(row) * columns_ + column];
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(Vector3 /*scale*/) const {
    if (!heights_) return std::make_unique<btEmptyShape>();
    auto shape =
        std::make_unique<OwningHeightfield>(columns_, rows_, heights_, minHeight_, maxHeight_);
    // The grid is built with unit spacing, so x and z are stretched to the cell size while heights
    // keep their scale of 1.
    shape->setLocalScaling(btVector3(cellSize_.x, 1.0f, cellSize_.y));
    return shape;
}

Vector3 TerrainCollider::ShapeOffset(Vector3 /*scale*/) const {
    // Bullet centres a height field on the middle of its bounds.
    if (!heights_) return {};
    // Shifting by half the extent puts corner (0, 0) back at the object: 3 columns 2 apart give x
    // = 2, and heights from 0 to 10 give y = 5.
    return {(columns_ - 1) * cellSize_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f,
            (rows_ - 1) * cellSize_.y * 0.5f};
}

}  // namespace Engine
