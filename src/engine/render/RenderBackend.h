#pragma once
// What the Rendering service hands its backend each frame, and the backends' interface.
//
// A frame is: zero or more camera passes into render textures, zero or more camera passes onto
// the screen (the first one clears it; without any the screen is cleared to the sky colour),
// and the UI drawn over the screen. All pointers in these structures are transient: they are
// valid during the backend call only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedDraw.h"

namespace Engine {

struct DrawItem {
    const Mesh* mesh = nullptr;
    /// A skinned model drawn in place of `mesh` (SkinnedModelRenderer), or nullptr.
    const SkinnedDraw* skinned = nullptr;
    Matrix4 model;
    /// The material's colour (multiplies the vertex colours).
    Color color = Color::white();
    bool transparent = false;
    /// Colours as they are: no light, no fog (Material::unlit).
    bool unlit = false;
    /// Its colour added to what is behind it (Material::additive); only for transparent items.
    bool additive = false;
    /// Renderer::opacity, in (0, 1]: below 1 the backend leaves out that share of the item's
    /// pixels in a fixed screen pattern.
    float opacity = 1;
    /// Back faces may be left out (a closed mesh, not mirrored).
    bool cullBack = false;
    /// Breaks ties in the sort of solid items (see DrawBatches.h), so that it is the same
    /// every frame.
    int order = 0;
    /// The renderer's material (textures, surface kind), or nullptr. Transient.
    const Material* material = nullptr;
    /// Drawn into the sun's shadow map when the pass has one.
    bool castsShadow = false;
};

struct FogSettings {
    bool enabled = true;
    Color color{0.62f, 0.76f, 0.9f, 1};
    /// Linear fog from `start` to `end` metres from the camera.
    float start = 80;
    float end = 420;
};

struct CameraPass {
    Matrix4 view, projection;
    Vector3 position;
    /// Target size in pixels.
    int width = 1, height = 1;
    /// nullptr: the screen.
    RenderTexture* target = nullptr;
    bool clearColor = true;
    bool clearDepth = true;
    Color clear;
    /// Unit direction the light shines along, and its colour times intensity.
    Vector3 lightDirection{0.3f, -0.8f, 0.5f};
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.45f, 0.47f, 0.52f, 1};
    FogSettings fog;
    /// Sky, shadows, time and ground detail (RenderEnvironment.h).
    RenderEnvironment environment;
    /// Solid items first (sorted by SortSolidItems: by program, then mesh), then the transparent
    /// ones far to near.
    std::vector<DrawItem> items;
};

/// Screen pixels, origin at the lower-left corner, y up.
struct UiVertex {
    Vector2 position;
    /// Texture fractions, v = 0 at the texture's top row.
    Vector2 uv;
    Color color;
};

/// A run of triangles drawn with one texture (none: plain colour).
struct UiBatch {
    std::shared_ptr<const Texture2D> texture;
    /// Changes when the texture's pixels changed (Rendering::Apply).
    std::uint64_t revision = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;

    /// Starts a batch for `texture` unless the last one uses it already.
    void UseTexture(const std::shared_ptr<const Texture2D>& texture, std::uint64_t revision);
    /// A triangle of three new vertices in the current batch.
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    /// Two triangles a-b-c, a-c-d.
    void Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    bool empty() const { return indices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

/// What the backend sent to the driver in the last frame.
struct FrameStats {
    int draws = 0;
    long long triangles = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    /// Draw calls and triangles of the frame (counted from BeginFrame; the whole frame's once
    /// EndFrame ran). UI batches count as draws.
    FrameStats lastFrame;
    /// A frame starts on a screen of `width` x `height` pixels.
    virtual void BeginFrame(int width, int height) = 0;
    /// Draws one camera pass into its target.
    virtual void DrawPass(const CameraPass& pass) = 0;
    /// Clears the screen (no screen camera this frame).
    virtual void ClearScreen(Color color) = 0;
    /// Draws the UI over the screen.
    virtual void DrawUi(const UiDrawList& list) = 0;
    virtual void EndFrame() {}
    /// The screen's pixels of the last frame into `out` (RGBA8, row 0 at the top); false when
    /// the backend keeps no pixels.
    virtual bool ReadScreen(std::vector<std::uint8_t>& out, int& width, int& height) {
        (void)out;
        (void)width;
        (void)height;
        return false;
    }
};

/// Keeps the state of each frame without drawing (tests, the headless runner). Passes into a
/// render texture fill it with their clear colour, so read-back works.
class HeadlessRenderBackend : public RenderBackend {
  public:
    struct PassRecord {
        bool toTexture = false;
        int width = 0, height = 0;
        Color clear;
        std::size_t items = 0;
        /// Items drawn with an opacity below 1.
        std::size_t faded = 0;
        /// Draw calls the items make when instanced (see BatchItems).
        std::size_t draws = 0;
    };
    int frames = 0;
    int screenWidth = 0, screenHeight = 0;
    /// This frame's passes (cleared by BeginFrame).
    std::vector<PassRecord> passes;
    /// This frame's UI.
    UiDrawList ui;

    void BeginFrame(int width, int height) override;
    void DrawPass(const CameraPass& pass) override;
    void ClearScreen(Color color) override;
    void DrawUi(const UiDrawList& list) override;
};

}  // namespace Engine
