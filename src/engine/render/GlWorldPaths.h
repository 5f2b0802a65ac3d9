#pragma once
// The OpenGL backend's world surfaces: textured and cut-out meshes, the blended ground, the
// water, the sky box and the sun's shadow map (see RenderEnvironment.h for what each surface
// expects of its mesh and material). GlBackend owns one and hands it the passes; it loads its
// own GL functions through the same loader and keeps its own meshes and textures.
//
// Each camera pass, in this order:
//  1. RenderShadowMap (before the pass binds its target): when the pass asks for a shadow map,
//     every solid item that casts one within the shadow distance is drawn into a depth texture
//     from the sun, then each ShadowCaster that was added. The light's box is centred ahead of
//     the camera and snapped to whole shadow-map texels, so that shadows do not crawl as the
//     camera moves.
//  2. DrawSky, after the target is cleared: the sky box behind everything (depth at the far
//     plane), fading into the fog colour at the horizon.
//  3. DrawGround: the solid ground near to far; then Draw for each other item that Handles (a
//     non-standard surface or a textured mesh); the backend draws the rest itself.
//
// The shadow hook for other shader programs (a skinned animal shader, for one):
//  - to receive: put kShadowReceiveGlsl before the fragment shader's body (after the version
//    line), multiply the sun's light by ShadowFactor(worldPosition, worldNormal), and call
//    BindShadow(program) after glUseProgram for each pass; without a shadow map this pass
//    ShadowFactor returns 1;
//  - to cast: AddShadowCaster(fn). During step 1 fn(lightViewProjection) is called with the
//    shadow map's framebuffer bound, depth test on and colour writes off; it draws its depth
//    with that matrix (gl_Position = lightViewProjection * world position). Casters are called
//    only in passes that have a shadow map.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Matrix4.h"
#include "engine/render/RenderBackend.h"

namespace Engine {

class Log;

class GlWorldPaths {
  public:
    using ProcLoader = void* (*)(const char* name);
    /// A mesh the backend has uploaded: its vertex array (attribute 0 holds positions) and
    /// index count; vao 0 when it cannot be drawn.
    struct PlainMesh {
        unsigned vao = 0;
        int count = 0;
    };
    using PlainMeshSource = std::function<PlainMesh(const Mesh&)>;
    using ShadowCaster = std::function<void(const Matrix4& lightViewProjection)>;

    /// GLSL: uniforms uShadowMap, uShadowMatrix, uShadowOn and
    /// `float ShadowFactor(vec3 world, vec3 normal)`: 0 in full shadow, 1 in the sun.
    static const char* const kShadowReceiveGlsl;
    /// The texture unit the shadow map is bound to while a pass draws.
    static constexpr int kShadowUnit = 7;

    GlWorldPaths(Log& log, ProcLoader loader, bool es);
    ~GlWorldPaths();
    GlWorldPaths(const GlWorldPaths&) = delete;
    GlWorldPaths& operator=(const GlWorldPaths&) = delete;

    bool ok() const;

    /// Step 1. `plain` gives the backend's upload of an untextured mesh.
    void RenderShadowMap(const CameraPass& pass, const PlainMeshSource& plain);
    /// Step 2 (nothing without a complete sky box).
    void DrawSky(const CameraPass& pass);
    /// Draws the pass's solid ground items (Surface::Terrain) near to far: the backend calls
    /// it before its solid items and then leaves those out (IsGround).
    void DrawGround(const CameraPass& pass);
    static bool IsGround(const DrawItem& item);
    /// Whether Draw draws `item` (else the backend's own program does).
    bool Handles(const DrawItem& item) const;
    /// Step 3, for one item. Leaves blending and depth writes as the backend set them.
    void Draw(const CameraPass& pass, const DrawItem& item);
    /// Sets the shadow uniforms of `program` (which includes kShadowReceiveGlsl) for the
    /// current pass and binds the shadow map to kShadowUnit.
    void BindShadow(unsigned program);
    /// The light's view-projection of the current pass's shadow map (identity without one).
    const Matrix4& lightViewProjection() const;
    bool shadowMapActive() const;

    /// Adds a shadow caster (see the header comment); returns a token for RemoveShadowCaster.
    int AddShadowCaster(ShadowCaster caster);
    void RemoveShadowCaster(int token);

    /// The frame ended: frees meshes and textures that were not used for a while.
    void EndFrame();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The light's view-projection for a shadow map of `mapSize` texels covering `radius` metres
/// around `center`, for a sun shining along `lightDirection`: world points within the radius
/// land inside -1..1 on all three axes, and the box moves in whole texels only (exposed for
/// tests).
Matrix4 ShadowLightMatrix(Vector3 center, float radius, Vector3 lightDirection, int mapSize);

}  // namespace Engine
