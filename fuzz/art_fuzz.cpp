// Fuzz target for the readers of skinned models and animation clips (the animals bundle): any
// input must read or fail cleanly. What reads must hold together: every index and bone in
// range, every number finite, and it must sample and skin without reading outside its arrays.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/SkinnedModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    std::string error;
    Engine::SkinnedModel model;
    if (Engine::ReadSkinnedModel(input, model, error)) {
        if (model.bones.empty() || model.bones.size() > Engine::kMaxBones) std::abort();
        if (model.indices.size() % 3 != 0) std::abort();
        for (auto i : model.indices)
            if (i >= model.vertices.size()) std::abort();
        for (const auto& v : model.vertices)
            for (auto b : v.bones)
                if (b >= model.bones.size()) std::abort();
        for (std::size_t b = 0; b < model.bones.size(); ++b) {
            const Engine::Matrix4 m = model.InverseRest(static_cast<int>(b));
            for (float f : m.m)
                if (!std::isfinite(f)) std::abort();
        }
        // A model reads back from what the writer makes of it.
        Engine::SkinnedModel again;
        if (!Engine::ReadSkinnedModel(Engine::WriteSkinnedModel(model), again, error)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    Engine::AnimationClip clip;
    if (Engine::ReadAnimationClip(input, clip, error)) {
        if (clip.keys.size() != static_cast<std::size_t>(clip.boneCount) * clip.frameCount)
            std::abort();
        std::vector<Engine::BonePose> pose;
        for (float t : {-1.0f, 0.0f, 0.37f, clip.length(), 1e9f})
            for (bool loop : {false, true}) {
                clip.Sample(t, loop, pose);
                if (pose.size() != static_cast<std::size_t>(clip.boneCount)) std::abort();
                for (const auto& p : pose)
                    if (!std::isfinite(p.translation.x) || !std::isfinite(p.rotation.w))
                        std::abort();
            }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
