#pragma once
// What is drawn in the world: mesh renderers and skinned mesh renderers (meshes with blend-shape
// weights).
//
// Visibility: once per frame, in the Render phase, the Rendering service finds every live
// renderer seen by at least one enabled camera (Camera::Sees on the renderer's bounding sphere).
// When a renderer starts being seen, every live component of its object gets OnBecameVisible;
// when it stops being seen (it left every view, or the renderer was disabled or its object
// deactivated), OnBecameInvisible. The calls are collected first and then delivered.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedDraw.h"

namespace Engine {

class Renderer : public Component {
  public:
    Renderer() = default;
    /// A copy shares the original's material (it makes its own on first material() use).
    Renderer(const Renderer& other)
        : Component(other),
          layerOverride(other.layerOverride),
          opacity(other.opacity),
          cullDistance(other.cullDistance),
          sharedMaterial_(other.sharedMaterial_) {}

    /// The material drawn with, shared with whoever set it; may be null (drawn white).
    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr material);
    /// The renderer's own material: the first call replaces the shared material by a copy of it
    /// (a white "Default" one when there is none) and later calls return that copy. The
    /// reference is transient.
    Material& material();
    /// Gives the renderer `material` as its own (no copy is made; pass a fresh copy).
    void SetMaterial(MaterialPtr material);

    /// True while at least one enabled camera saw the renderer in the last rendered frame.
    bool isVisible() const { return visible_; }

    /// The mesh drawn this frame (with blend shapes applied), or nullptr. Transient.
    virtual const Mesh* DrawMesh() { return nullptr; }
    /// True for renderers whose meshes are always blended, whatever the material says.
    virtual bool AlwaysTransparent() const { return false; }
    /// The skinned model drawn this frame instead of a mesh, or nullptr. Transient.
    virtual const SkinnedDraw* DrawSkinned() { return nullptr; }
    /// Bounds of what is drawn, in the object's space; false when nothing is drawn.
    virtual bool LocalBounds(Bounds& out);
    /// Centre and radius of a sphere around the drawn mesh in world space (metres).
    bool WorldSphere(Vector3& center, float& radius);

    /// -1: draw on the object's layer; else this layer (for cull distances and masks).
    int layerOverride = -1;
    int layer() const;

    /// How much of the renderer is drawn, 0..1: 1 as usual, 0 not at all; in between it is
    /// drawn solid through a screen-door pattern that covers that share of its pixels (no
    /// blending, so it needs no sorting). A ThirdPersonCamera sets it on what it fades every
    /// frame (see ThirdPersonCamera.h); it applies to every camera.
    float opacity = 1;

    /// Above 0: no camera draws (or sees) the renderer when the nearest point of its bounding
    /// sphere is farther away than this many metres, whatever the camera's own distances.
    float cullDistance = 0;

    // Used by the Rendering service.
    void SetVisibleFlag(bool visible) { visible_ = visible; }

  protected:
    // A live renderer is filed in the Rendering service's grid (see RenderGrid.h).
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderGrid;
    friend class Rendering;
    int gridSlot_ = -1;
    long long seenFrame_ = -1;  // the Rendering frame that last saw it
    MaterialPtr sharedMaterial_;
    bool ownsMaterial_ = false;
    bool visible_ = false;
};

/// Draws a mesh with the object's transform.
class MeshRenderer : public Renderer {
  public:
    MeshPtr mesh;
    /// Level of detail: above 0, a camera farther than this many metres from the renderer's
    /// bounding sphere draws `farMesh` instead of `mesh` (nothing when it is null). Visibility
    /// and its callbacks still go by `mesh`.
    float farDistance = 0;
    MeshPtr farMesh;
    const Mesh* DrawMesh() override { return mesh.get(); }
};

/// Draws a mesh deformed by blend-shape weights (0..100 each, by the mesh's shape index).
class SkinnedMeshRenderer : public Renderer {
  public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
        : Renderer(other), sharedMesh_(other.sharedMesh_), weights_(other.weights_) {}

    const MeshPtr& sharedMesh() const { return sharedMesh_; }
    /// Sets the mesh; weights are kept for indices the new mesh has.
    void SetSharedMesh(MeshPtr mesh);

    /// The weight of blend shape `index`; 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    /// Sets the weight of blend shape `index`. An index the mesh does not have is logged and
    /// ignored.
    void SetBlendShapeWeight(int index, float weight);

    /// The mesh with the weights applied (rebuilt after a weight or the mesh changed).
    const Mesh* DrawMesh() override;

  private:
    MeshPtr sharedMesh_;
    std::vector<float> weights_;
    std::shared_ptr<Mesh> baked_;
    bool dirty_ = true;
};

}  // namespace Engine
