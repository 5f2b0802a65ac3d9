/*
 * Turns a pose into one skinning matrix per bone and passes these with the coat settings to the
 * backend. SetPose only stores the pose and marks it; boneMatrices() rebuilds when that mark is
 * set or the model pointer has changed, so drawing and the world-space queries share one cached
 * result. partScale is read only during a rebuild, so set it before SetPose.
 */
#include "engine/render/SkinnedModelRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Engine {

SkinnedModelRenderer::SkinnedModelRenderer() {
    partScale.fill(Vector3::one());
}

void SkinnedModelRenderer::SetPose(const std::vector<BonePose>& pose) {
    pose_ = pose;
    dirty_ = true;
}

void SkinnedModelRenderer::Rebuild() {
    const SkinnedModel* m = model.get();
    builtFor_ = m;
    dirty_ = false;
    matrices_.clear();
    if (!m) return;
    // Without a matching pose each bone takes its rest placement, which cancels InverseRest and
    // leaves only the part scale.
    const bool posed = pose_.size() == m->bones.size();
    matrices_.resize(m->bones.size());
    for (std::size_t i = 0; i < m->bones.size(); ++i) {
        const ModelBone& bone = m->bones[i];
        const BonePose& now = posed ? pose_[i] : bone.rest;
        const Vector3 s = partScale[static_cast<std::size_t>(bone.role)];
        // With the joint at y = 2 and a y scale of 2, a vertex at y = 3 goes to 1, 2, then 4; the
        // joint stays at 2.
        const Vector3 j = bone.rest.translation;
        // Scale about the joint in the bind pose, then move the bone from rest to now.
        const Matrix4 scale = Matrix4::TRS(j, Quaternion::identity(), Vector3::one()) *
                              Matrix4::TRS({}, Quaternion::identity(), s) *
                              Matrix4::TRS(-j, Quaternion::identity(), Vector3::one());
        matrices_[i] = Matrix4::TRS(now.translation, now.rotation, Vector3::one()) *
                       m->InverseRest(static_cast<int>(i)) * scale;
    }
}

const std::vector<Matrix4>& SkinnedModelRenderer::boneMatrices() {
    if (dirty_ || builtFor_ != model.get()) Rebuild();
    return matrices_;
}

Matrix4 SkinnedModelRenderer::BoneToWorld(int bone) {
    const Transform& t = transform();
    const Matrix4 object = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
    const std::vector<Matrix4>& bones = boneMatrices();
    // Without a model the matrices are empty, so this check also guards the model access below.
    if (bone < 0 || static_cast<std::size_t>(bone) >= bones.size()) return object;
    const BonePose& rest = model->bones[static_cast<std::size_t>(bone)].rest;
    // The rest placement undoes InverseRest, so an unscaled bone ends at its current pose
    // placement.
    return object * bones[static_cast<std::size_t>(bone)] *
           Matrix4::TRS(rest.translation, rest.rotation, Vector3::one());
}

Vector3 SkinnedModelRenderer::SkinnedPointToWorld(int bone, Vector3 bindPoint) {
    const Transform& t = transform();
    const Matrix4 object = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
    const std::vector<Matrix4>& bones = boneMatrices();
    if (bone < 0 || static_cast<std::size_t>(bone) >= bones.size())
        return object.MultiplyPoint3x4(bindPoint);
    return object.MultiplyPoint3x4(
        bones[static_cast<std::size_t>(bone)].MultiplyPoint3x4(bindPoint));
}

const SkinnedDraw* SkinnedModelRenderer::DrawSkinned() {
    if (!model || model->vertices.empty()) return nullptr;
    draw_.model = model.get();
    draw_.bones = &boneMatrices();
    draw_.skin = skin;
    draw_.tintStrength = tintStrength;
    draw_.spots = spots;
    draw_.spotsColor = spotsColor;
    draw_.spotsRepeat = spotsRepeat;
    return &draw_;
}

bool SkinnedModelRenderer::LocalBounds(Bounds& out) {
    if (!model || model->vertices.empty()) return false;
    out = model->bounds();
    // Clips reach beyond the bind pose (a lunge, a body lying on its side).
    const float reach = std::max({out.extents.x, out.extents.y, out.extents.z});
    // The longest half-extent serves all axes because a pose can turn the body: (0.2, 0.5, 1)
    // becomes 1.3 on each.
    out.extents = {reach * 1.3f, reach * 1.3f, reach * 1.3f};
    return true;
}

}  // namespace Engine
