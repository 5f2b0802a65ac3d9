#pragma once
// The render service: world.Service<Engine::Rendering>().
//
// In the Render phase of every frame it
//  1. works out which renderers the enabled cameras see and delivers OnBecameVisible /
//     OnBecameInvisible (see Renderer.h), after collecting them all;
//  2. draws every enabled camera with a target texture into it, then the screen cameras by
//     depth (without one the screen is cleared to the sky colour);
//  3. draws the UI of every active Canvas over the screen (see UiPainter.h).
// The backend is the headless one until SetBackend is called (the window sets the OpenGL one).
//
// Textures for UI images: sprites by name (AddSprite), and textures by id for RawImage
// (RegisterTexture). A texture whose pixels were changed is uploaded again after Apply().
// ReadPixels copies from the active render texture (SetActiveRenderTexture), like reading back a
// camera's picture into a texture.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderGrid.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class World;

struct RenderSettings {
    /// The sky: cameras that clear to the skybox use the fog colour.
    FogSettings fog;
    Color ambientLight{0.45f, 0.47f, 0.52f, 1};
    /// Used when the scene has no enabled Light.
    Vector3 defaultLightDirection{0.35f, -0.8f, 0.45f};
    /// Drawn behind the screen cameras that clear to the skybox (nullptr: the fog colour).
    std::shared_ptr<const SkyBox> sky;
};

class Rendering {
  public:
    explicit Rendering(World& world);
    ~Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    RenderSettings settings;

    /// Replaces the backend (nullptr: the headless one).
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    /// The headless backend, or nullptr when another one is in use.
    HeadlessRenderBackend* headless() {
        return dynamic_cast<HeadlessRenderBackend*>(backend_.get());
    }

    /// Runs the render step now (the Render hook calls it once per frame): visibility, then
    /// the drawing, which is skipped on all but every `drawEvery`-th call.
    void RenderFrame();
    /// Draws this frame's cameras and UI now, whether or not RenderFrame skipped them.
    void Draw();
    /// Draws only every `n`-th frame from now on (1, the default: every frame). Visibility and
    /// its callbacks still follow every frame. For scripted runs, where nobody looks at the
    /// frames between two pictures: a picture is taken with Draw first when its frame was
    /// skipped.
    void SetDrawEvery(int n);
    /// From now on RenderFrame leaves out the drawing of a frame that would show exactly what
    /// the last drawn one showed (same passes, items, matrices and UI): nothing is handed to
    /// the backend and drewLastFrame() is false, so the window keeps the picture it shows. A
    /// camera pass into a render texture that would draw what it drew there last is left out
    /// too (the texture keeps its picture). Off by default.
    void SetSkipUnchangedFrames(bool skip);
    /// Whether the last RenderFrame drew (true before the first).
    bool drewLastFrame() const { return drewLast_; }
    /// How long the last RenderFrame took on this thread, in seconds (the backend's calls
    /// included).
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    /// The part of it spent in the backend's calls (the driver's work on this thread).
    double lastBackendSeconds() const { return lastBackendSeconds_; }
    /// Updates visibility flags and delivers the callbacks (step 1 above) without drawing. Only
    /// the renderers in the grid columns a camera's view reaches are looked at.
    void UpdateVisibility();
    /// Draws `camera` once into its target (or the screen), whatever its enabled state.
    void RenderCamera(Camera& camera);
    /// The pass `camera` would draw now: its matrices, clear colour, light and items.
    CameraPass BuildPass(Camera& camera);

    // Read-back.
    /// The render texture ReadPixels reads from (nullptr: none). Shared, not owned alone.
    void SetActiveRenderTexture(RenderTexturePtr target) { active_ = std::move(target); }
    const RenderTexturePtr& activeRenderTexture() const { return active_; }
    /// Copies `source` (pixels of the active render texture, origin lower left) into `dest` with
    /// its lower-left corner at (destX, destY) (pixels from dest's lower-left corner); the parts
    /// outside either texture are skipped. Logged and false without an active render texture.
    bool ReadPixels(Texture2D& dest, Rect source, int destX, int destY);
    /// The screen's pixels of the last frame (row 0 at the top) as a texture, or nullptr when the
    /// backend keeps none.
    TexturePtr ReadScreen();

    // Textures for the UI.
    /// Marks `texture`'s pixels as changed, so that the backend uploads them again.
    void Apply(const Texture2D& texture);
    std::uint64_t RevisionOf(const Texture2D& texture) const;
    /// Makes `sprite` drawable by name in Image components (replaces one of the same name).
    void AddSprite(SpritePtr sprite);
    /// The sprite called `name`, or nullptr.
    SpritePtr FindSprite(std::string_view name) const;
    /// Gives `texture` an id for RawImage::textureId (the same id for the same texture).
    int RegisterTexture(TexturePtr texture);
    /// The texture of `id`, or nullptr.
    TexturePtr TextureById(int id) const;

    FontLibrary& fonts() { return fonts_; }
    /// The live renderers by place (see RenderGrid.h).
    RenderGrid& grid() { return grid_; }

    /// Screen size the UI and screen cameras use, pixels (from the Application service).
    Vector2 screenSize() const;

  private:
    // Builds the frame and hands it to the backend; with `onlyIfChanged`, not when it is the
    // frame drawn last. Whether it was handed over.
    bool DrawFrame(bool onlyIfChanged);

    struct Seen {
        Ref<Renderer> renderer;
        bool visible;
    };

    World& world_;
    int hook_ = 0;
    int drawEvery_ = 1;
    long long frame_ = 0;
    bool drewLast_ = true;
    double lastFrameSeconds_ = 0, lastBackendSeconds_ = 0;
    bool skipUnchanged_ = false;
    bool haveDrawn_ = false;
    std::uint64_t drawnHash_ = 0;
    // What was last drawn into each render texture (while skipping unchanged frames).
    std::unordered_map<const RenderTexture*, std::uint64_t> targetHashes_;
    std::unique_ptr<RenderBackend> backend_;
    RenderTexturePtr active_;
    std::vector<Ref<Renderer>> visible_;
    RenderGrid grid_;
    long long visibilityFrame_ = 0;
    std::vector<Renderer*> candidates_;
    std::unordered_map<const Texture2D*, std::uint64_t> revisions_;
    std::uint64_t nextRevision_ = 1;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::vector<TexturePtr> textures_;
    FontLibrary fonts_;
    UiDrawList ui_;
};

}  // namespace Engine
