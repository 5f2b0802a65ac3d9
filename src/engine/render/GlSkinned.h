#pragma once
// The OpenGL path of skinned models (SkinnedDraw): the vertices are skinned in the vertex
// shader from the bone matrices (three vec4 rows a bone, kMaxBones bones: within the 256
// vectors OpenGL ES 3.0 promises a vertex shader), lit like every mesh (one sun and ambient,
// fog), with the coat texture mipmapped, the tint and the pattern layer. GlBackend owns it and
// hands it the skinned items of each pass.
//
// Shadows: the fragment shader's ShadowFactor() is where a shadow map is looked up; it returns
// 1 (fully lit) until the backend has one to bind.

#include <memory>

#include "engine/render/RenderBackend.h"

namespace Engine {

class Log;

class GlSkinned {
  public:
    using ProcLoader = void* (*)(const char* name);
    GlSkinned(Log& log, ProcLoader loader, bool es);
    ~GlSkinned();
    GlSkinned(const GlSkinned&) = delete;
    GlSkinned& operator=(const GlSkinned&) = delete;

    bool ok() const;
    /// Sets up the pass's camera and light for the draws that follow (once per pass).
    void BeginPass(const CameraPass& pass, long long frame);
    /// Draws one item whose `skinned` is set; the depth and blend state are the caller's.
    /// Leaves another program and vertex array bound.
    void Draw(const DrawItem& item);
    /// Frees the models and textures unused for a while (called every few frames).
    void Collect(long long frame);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
