#pragma once
// Draws a skinned model (engine/anim/SkinnedModel.h) in the pose its animation gives, with its
// coat texture: the skinning itself happens on the GPU, from the bone matrices this renderer
// keeps. Whoever animates it (an Engine::SkinnedRig) hands it a pose every frame; without one it
// stands in the rest pose.
//
// Body proportions: `partScale` scales every bone of a part (a BoneRole) about that bone's own
// joint in the model's axes (x across, y up, z along the body), in the bind pose, before the
// pose moves it: a wider neck, longer ears, a thinner leg, with the joints where the skeleton
// has them.

#include <array>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SkinnedDraw.h"

namespace Engine {

class SkinnedModelRenderer : public Renderer {
  public:
    SkinnedModelPtr model;
    TexturePtr skin;
    /// See SkinnedDraw.
    float tintStrength = 0;
    TexturePtr spots;
    Color spotsColor{1, 1, 1, 1};
    float spotsRepeat = 4;
    /// Per BoneRole; (1, 1, 1) leaves the part as modelled.
    std::array<Vector3, kBoneRoleCount> partScale;

    SkinnedModelRenderer();

    /// The pose to draw (one placement per bone of the model, model space); a pose of another
    /// size is ignored and the rest pose drawn.
    void SetPose(const std::vector<BonePose>& pose);
    /// The skinning matrices of the last pose (or of the rest pose).
    const std::vector<Matrix4>& boneMatrices();
    /// Where bone `bone` is now, in world space (the object's transform times its skinned
    /// placement, with the part scale at its joint), or the object's own matrix for a bone the
    /// model lacks.
    Matrix4 BoneToWorld(int bone);
    /// A point of the bind pose (model space) carried by bone `bone` into world space.
    Vector3 SkinnedPointToWorld(int bone, Vector3 bindPoint);

    const SkinnedDraw* DrawSkinned() override;
    bool LocalBounds(Bounds& out) override;

  private:
    void Rebuild();
    std::vector<BonePose> pose_;
    std::vector<Matrix4> matrices_;
    SkinnedDraw draw_;
    const SkinnedModel* builtFor_ = nullptr;
    bool dirty_ = true;
};

}  // namespace Engine
