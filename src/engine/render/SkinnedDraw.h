#pragma once
// What the backend needs to draw one skinned model: the model, its skinning matrices (model
// space, one per bone: the bone's placement now x the inverse of its rest placement) and its
// textures. Pointers are transient, valid during the backend call.

#include <memory>
#include <vector>

#include "engine/anim/SkinnedModel.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"

namespace Engine {

struct SkinnedDraw {
    const SkinnedModel* model = nullptr;
    const std::vector<Matrix4>* bones = nullptr;
    /// The coat (none: white).
    std::shared_ptr<const Texture2D> skin;
    /// How much the material colour recolours the coat, 0..1 (0: the coat's own colours,
    /// multiplied by the material colour as any mesh is; 1: the coat's shading in that colour).
    float tintStrength = 0;
    /// A pattern over the coat: its alpha says where, `spotsColor` in what colour; repeated
    /// `spotsRepeat` times across the coat's texture. None: no pattern.
    std::shared_ptr<const Texture2D> spots;
    Color spotsColor;
    float spotsRepeat = 4;
};

}  // namespace Engine
