#pragma once
// Cameras and directional light.
//
// A Camera looks along its transform's forward axis (+z), y up. Screen points are pixels of the
// camera's target (its targetTexture, else the screen the Application service reports), origin at
// the lower-left corner, y up; their z is the distance in front of the camera along its forward
// axis (metres). Viewport points are the same in fractions 0..1.
//
// What a camera draws: renderers on layers in cullingMask whose bounds lie in its view volume
// between nearClipPlane and the layer's cull distance (layerCullDistances[layer] when above 0,
// else farClipPlane; never beyond the quality level's draw distance, see QualitySettings.h,
// unless the camera's boundedByQuality is off).
// Every enabled camera on an active object is drawn each frame: those with a targetTexture into
// it, the others onto the screen in order of `depth` (lowest first).

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

class World;

/// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    /// Vertical field of view, degrees (clamped to 1..179 when used).
    float fieldOfView = 60;
    /// Metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Per layer, metres; 0 means farClipPlane.
    std::array<float, 32> layerCullDistances{};
    /// The quality level's draw distance bounds what this camera draws. Off for a camera that
    /// looks at the world from far away on purpose (the world map's, high above it).
    bool boundedByQuality = true;
    /// Bit i set: layer i is drawn.
    int cullingMask = -1;
    /// Skybox clears to the scene's sky colour (the render settings' fog colour), SolidColor to
    /// backgroundColor, Depth keeps the colour of what was drawn before.
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Order among screen cameras, lowest drawn first.
    float depth = 0;
    /// When set, the camera draws into this target instead of the screen.
    RenderTexturePtr targetTexture;

    /// Target size in pixels: the target texture's, else the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width / height of the target.
    float aspect() const;
    /// The cull distance of `layer` (metres), at most the quality level's draw distance.
    float CullDistance(int layer) const;

    /// World to camera space (x right, y up, z forward), ignoring the transform's scale.
    Matrix4 worldToCameraMatrix() const;
    /// Camera space to clip space (see Matrix4::Perspective).
    Matrix4 projectionMatrix() const;

    /// A world point as a screen point (pixels; z = metres in front of the camera, negative
    /// behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// A world point in viewport fractions (z as above).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The screen point (pixels; z = metres in front) as a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// The ray from the near plane through screen point (x, y) (pixels; z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    /// True when a sphere at `center` (world) of `radius` metres on `layer` is drawn by this
    /// camera: in the culling mask, inside the view volume and within the layer's cull distance.
    bool Sees(Vector3 center, float radius, int layer) const;

    /// Draws the camera once now, into its targetTexture (or the screen), whether or not it is
    /// enabled.
    void Render();

    /// The first enabled camera on an active object tagged "MainCamera", or nullptr. Transient.
    static Camera* main(World& world);
};

/// The scene's sun: a directional light shining along its transform's forward axis.
class Light : public Component {
  public:
    Color color{1, 0.96f, 0.88f, 1};
    /// Multiplies `color`.
    float intensity = 1;
};

}  // namespace Engine
