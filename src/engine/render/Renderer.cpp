/*
 * Decides which mesh and material a renderer shows and how much room it takes in the world.
 * WorldSphere asks LocalBounds, which asks the virtual DrawMesh, so for a mesh with blend shapes a
 * mere bounds query may bake the deformed copy that drawing then reuses. Enabling and disabling a
 * renderer files it in the rendering grid and takes it out again.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"

namespace Engine {

void Renderer::SetSharedMaterial(MaterialPtr material) {
    sharedMaterial_ = std::move(material);
    // Dropping ownership makes the next material() call copy again, so changes made through it do
    // not reach the other users of this material.
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial_ = sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_)
                                          : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

void Renderer::SetMaterial(MaterialPtr material) {
    sharedMaterial_ = std::move(material);
    // Null does not count as owned, so material() then creates a material instead of dereferencing
    // null.
    ownsMaterial_ = sharedMaterial_ != nullptr;
}

void Renderer::OnEnable() {
    // A World that draws nothing has no render service; the service files the live renderers
    // when it is made.
    if (world().HasService<Rendering>()) world().Service<Rendering>().grid().Add(*this);
}

void Renderer::OnDisable() {
    if (world().HasService<Rendering>()) world().Service<Rendering>().grid().Remove(*this);
}

int Renderer::layer() const {
    return layerOverride >= 0 ? layerOverride : gameObject().layer;
}

bool Renderer::LocalBounds(Bounds& out) {
    const Mesh* mesh = DrawMesh();
    if (!mesh || mesh->positions.empty()) return false;
    out = mesh->bounds();
    return true;
}

bool Renderer::WorldSphere(Vector3& center, float& radius) {
    Bounds b;
    if (!LocalBounds(b)) return false;
    const Transform& t = transform();
    center = t.TransformPoint(b.center);
    const Vector3 s = t.lossyScale();
    // The largest axis scales the radius, so the sphere still encloses a stretched mesh: extents
    // (1, 1, 1) under scale (2, 1, 1) give 1.73 * 2, about 3.46. Mirrored axes are negative, hence
    // fabs.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    radius = b.extents.magnitude() * scale;
    return true;
}

void SkinnedMeshRenderer::SetSharedMesh(MeshPtr mesh) {
    sharedMesh_ = std::move(mesh);
    // A null mesh leaves the weights alone, so they are still there when the next mesh is set.
    if (sharedMesh_) weights_.resize(static_cast<std::size_t>(sharedMesh_->blendShapeCount()), 0);
    dirty_ = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!sharedMesh_ || index < 0 || index >= sharedMesh_->blendShapeCount()) {
        world().log().Error("SetBlendShapeWeight: " + name() + " has no blend shape " +
                            std::to_string(index));
        return;
    }
    if (!std::isfinite(weight)) weight = 0;
    weights_.resize(static_cast<std::size_t>(sharedMesh_->blendShapeCount()), 0);
    if (weights_[static_cast<std::size_t>(index)] == weight) return;
    weights_[static_cast<std::size_t>(index)] = weight;
    dirty_ = true;
}

const Mesh* SkinnedMeshRenderer::DrawMesh() {
    if (!sharedMesh_) return nullptr;
    const bool anyWeight =
        std::any_of(weights_.begin(), weights_.end(), [](float w) { return w != 0; });
    if (!anyWeight) return sharedMesh_.get();
    if (!dirty_ && baked_) return baked_.get();
    baked_ = std::make_shared<Mesh>(*sharedMesh_);
    baked_->blendShapes.clear();
    for (std::size_t s = 0; s < weights_.size(); ++s) {
        // Weights are percentages: 50 adds half of each delta, and several shapes add up on the
        // same vertex.
        const float w = weights_[s] / 100.0f;
        if (w == 0) continue;
        const auto& deltas = sharedMesh_->blendShapes[s].deltas;
        for (std::size_t v = 0; v < baked_->positions.size() && v < deltas.size(); ++v)
            baked_->positions[v] += deltas[v] * w;
    }
    baked_->RecalculateNormals();
    baked_->RecalculateBounds();
    dirty_ = false;
    return baked_.get();
}

}  // namespace Engine
