/*
 * Runs the render phase of a world: it works out which renderers are seen, tells their objects,
 * turns cameras into passes and hands these with the UI to the backend. RenderFrame is the frame
 * hook; it calls UpdateVisibility and then, on the frames that are due, DrawFrame, which gets its
 * passes from BuildPass. Both halves take candidates from the grid after a Refresh and test each
 * one exactly. Hashes of what was last drawn let DrawFrame leave out work that would repeat the
 * same picture. The rest keeps the registries of sprites, textures and texture revisions that
 * other code looks up.
 */
#include "engine/render/Rendering.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/UiPainter.h"

namespace Engine {

Rendering::Rendering(World& world)
    : world_(world),
      backend_(std::make_unique<HeadlessRenderBackend>()),
      grid_(world),
      fonts_(world.log()) {
    hook_ = world_.AddFrameHook(FramePhase::Render, [this] { RenderFrame(); });
    // Renderers enabled before this service existed could not file themselves in OnEnable, so they
    // are collected here.
    for (Renderer* r : world_.FindObjectsOfType<Renderer>())
        if (r->isActiveAndEnabled()) grid_.Add(*r);
}

Rendering::~Rendering() {
    // The hook captures this, so it must not outlive the service.
    world_.RemoveFrameHook(hook_);
}

void Rendering::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

Vector2 Rendering::screenSize() const {
    auto& app = world_.Service<Application>();
    return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

namespace {
bool Live(const Camera& c) {
    return c.IsAlive() && c.isActiveAndEnabled();
}

// Measures to the nearest point of the sphere by adding the radius to the limit, and compares
// squares to avoid a root. With a cullDistance of 50 and a radius of 2, a centre 51 m away is kept
// (2601 against 2704) and one 53 m away is not.
bool BeyondOwnDistance(const Renderer& r, const CameraView& view, Vector3 center, float radius) {
    if (!(r.cullDistance > 0)) return false;
    const float reach = r.cullDistance + radius;
    return (center - view.position()).sqrMagnitude() > reach * reach;
}
}  // namespace

// Stamps each renderer seen with the number of this pass. The stamp keeps a renderer that two
// cameras see from being listed twice, and it shows which of the previously visible ones were
// missed. A disabled renderer gets no stamp, so it counts as having left.
void Rendering::UpdateVisibility() {
    grid_.Refresh();
    const long long frame = ++visibilityFrame_;
    std::vector<Ref<Renderer>> nowVisible;
    std::vector<Ref<Renderer>> became, left;
    for (Camera* c : world_.FindObjectsOfType<Camera>()) {
        if (!Live(*c)) continue;
        const CameraView view(*c);
        candidates_.clear();
        grid_.Query(view, candidates_);
        for (Renderer* r : candidates_) {
            if (r->seenFrame_ == frame || !r->isActiveAndEnabled()) continue;
            Vector3 center;
            float radius = 0;
            if (!r->WorldSphere(center, radius) || !view.Sees(center, radius, r->layer()) ||
                BeyondOwnDistance(*r, view, center, radius))
                continue;
            r->seenFrame_ = frame;
            nowVisible.emplace_back(r);
            if (!r->isVisible()) became.emplace_back(r);
        }
    }
    for (const Ref<Renderer>& was : visible_) {
        // The reference yields null once its renderer is gone, and such a renderer gets no
        // callback.
        Renderer* r = was.get();
        if (r && r->seenFrame_ != frame) left.push_back(was);
    }
    // Flags change before any callback runs, so a handler that asks isVisible() on any of these
    // renderers gets the new answer.
    for (auto& r : became)
        r->SetVisibleFlag(true);
    for (auto& r : left)
        r->SetVisibleFlag(false);
    visible_ = std::move(nowVisible);

    // Delivered after the whole scene was looked at: handlers may change it.
    auto deliver = [&](const std::vector<Ref<Renderer>>& list, bool visible) {
        for (const Ref<Renderer>& ref : list) {
            Renderer* r = ref.get();
            if (!r) continue;
            // The components are gathered first because a handler may add or remove some; each
            // reference is resolved again just before its call.
            std::vector<Ref<Component>> targets;
            for (auto& c : r->gameObject().components())
                if (c->IsAlive()) targets.emplace_back(c.get());
            for (auto& t : targets)
                if (Component* c = t.get())
                    world_.Guard(visible ? "OnBecameVisible" : "OnBecameInvisible", [&] {
                        if (visible)
                            c->OnBecameVisible();
                        else
                            c->OnBecameInvisible();
                    });
        }
    };
    deliver(became, true);
    deliver(left, false);
}

// Turns a camera into a self-contained list of draws: camera and clear state first, then quality
// limits, light, and finally the items. The pass holds raw pointers to meshes, materials and the
// target, so it has to be handed over before those can change or go away.
CameraPass Rendering::BuildPass(Camera& camera) {
    CameraPass pass;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.position = camera.transform().position();
    pass.width = camera.pixelWidth();
    pass.height = camera.pixelHeight();
    pass.target = camera.targetTexture.get();
    pass.clearColor = camera.clearFlags == Camera::ClearFlags::Skybox ||
                      camera.clearFlags == Camera::ClearFlags::SolidColor;
    pass.clearDepth = camera.clearFlags != Camera::ClearFlags::Nothing;
    // A sky camera clears to the fog colour, the tone distant objects fade into.
    pass.clear = camera.clearFlags == Camera::ClearFlags::Skybox ? settings.fog.color
                                                                 : camera.backgroundColor;
    pass.fog = settings.fog;
    // The quality level's fog closes in before its draw distance cuts the world off (for the
    // cameras that distance bounds).
    if (camera.boundedByQuality) {
        const QualityLevel& quality = world_.Service<QualitySettings>().current();
        // The nearer limit wins: a scene fog end of 420 with a quality limit of 200 becomes 200,
        // while a scene fog that already ends at 150 stays.
        pass.fog.start = std::min(pass.fog.start, quality.fogStart);
        pass.fog.end = std::min(pass.fog.end, quality.fogEnd);
    }
    if (camera.clearFlags == Camera::ClearFlags::Skybox) pass.environment.sky = settings.sky;
    pass.environment.time = world_.time().unscaledTime();
    // The quality level's shadow map, for the cameras it bounds that draw onto the screen.
    if (camera.boundedByQuality) {
        const QualityLevel& quality = world_.Service<QualitySettings>().current();
        pass.environment.groundDetail = quality.groundDetail;
        // Passes into a render texture keep the default map size of 0 and so have no shadow map.
        if (!pass.target) pass.environment.shadow = {quality.shadowMapSize, quality.shadowDistance};
    }
    pass.ambient = settings.ambientLight;
    pass.lightDirection = settings.defaultLightDirection.normalized();
    // The first enabled light found is the only one used. Without one, the default direction
    // stays, with the pass's white light colour.
    for (Light* l : world_.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) {
            pass.lightDirection = l->transform().forward().normalized();
            pass.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity,
                               l->color.b * l->intensity, 1};
            break;
        }

    struct Transparent {
        DrawItem item;
        float distance;
    };
    std::vector<Transparent> transparent;
    // Needed again although UpdateVisibility refreshed: its callbacks may have moved objects, and
    // RenderCamera comes here without it.
    grid_.Refresh();
    const CameraView view(camera);
    candidates_.clear();
    grid_.Query(view, candidates_);
    for (Renderer* r : candidates_) {
        if (!r->isActiveAndEnabled()) continue;
        Vector3 center;
        float radius = 0;
        // A renderer faded out entirely is not drawn at all.
        if (!(r->opacity > 0.004f)) continue;
        if (!r->WorldSphere(center, radius) || !view.Sees(center, radius, r->layer()) ||
            BeyondOwnDistance(*r, view, center, radius))
            continue;
        DrawItem item;
        item.opacity = std::min(r->opacity, 1.0f);
        item.mesh = r->DrawMesh();
        item.skinned = item.mesh ? nullptr : r->DrawSkinned();
        if (auto* m = dynamic_cast<MeshRenderer*>(r); m && m->farDistance > 0) {
            // The switch goes by the distance to the sphere, not its centre: a farDistance of 100
            // and a radius of 5 change the mesh once the centre is more than 105 m away.
            const float reach = m->farDistance + radius;
            if ((center - pass.position).sqrMagnitude() > reach * reach) {
                item.mesh = m->farMesh.get();
                if (!item.mesh) continue;
            }
        }
        const Transform::WorldMatrix& w = r->transform().worldMatrix();
        // Each axis fills four consecutive elements and the translation the last four; the fourth
        // is 0 for a direction and 1 for the position.
        item.model.m = {w.axisX.x,       w.axisX.y,       w.axisX.z,       0,
                        w.axisY.x,       w.axisY.y,       w.axisY.z,       0,
                        w.axisZ.x,       w.axisZ.y,       w.axisZ.z,       0,
                        w.translation.x, w.translation.y, w.translation.z, 1};
        // A mirrored placement turns the faces inside out: those are drawn from both sides.
        item.cullBack = item.mesh && item.mesh->closed &&
                        Vector3::Dot(Vector3::Cross(w.axisX, w.axisY), w.axisZ) > 0;
        // Live renderers have distinct slots that stay the same until they are disabled, which
        // makes this a steady tie-breaker.
        item.order = r->gridSlot_;
        if (const MaterialPtr& m = r->sharedMaterial()) {
            item.color = m->color;
            // Any one of the three is enough, so a colour with alpha 0.5 blends even when the
            // material's transparent flag is off.
            item.transparent = m->transparent || m->additive || m->color.a < 1;
            item.unlit = m->unlit;
            item.additive = m->additive;
            item.material = m.get();
            item.castsShadow = m->castsShadow && !item.transparent && !m->unlit;
        } else {
            item.castsShadow = true;
        }
        // Has to follow the material block, whose results it overrides.
        if (r->AlwaysTransparent()) {
            item.transparent = true;
            item.castsShadow = false;
        }
        if (item.transparent)
            transparent.push_back({item, (center - pass.position).sqrMagnitude()});
        else
            pass.items.push_back(item);
    }
    SortSolidItems(pass.items);
    // Far to near, so that nearer surfaces blend over farther ones. Squared distances sort the
    // same as real ones, and stability keeps equally distant items in the order they were
    // collected.
    std::stable_sort(
        transparent.begin(), transparent.end(),
        [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    for (auto& t : transparent)
        pass.items.push_back(t.item);
    return pass;
}

// Draws one camera at once, outside the frame cycle: no BeginFrame, no UI and no comparison with
// earlier hashes.
void Rendering::RenderCamera(Camera& camera) {
    if (!camera.IsAlive()) return;
    CameraPass pass = BuildPass(camera);
    backend_->DrawPass(pass);
}

void Rendering::SetDrawEvery(int n) {
    // At least 1, as RenderFrame divides by it. With 3, frames 0, 3 and 6 draw; restarting the
    // count makes the next frame draw.
    drawEvery_ = std::max(1, n);
    frame_ = 0;
}

void Rendering::RenderFrame() {
    const auto start = std::chrono::steady_clock::now();
    lastBackendSeconds_ = 0;
    // Runs on frames that are not drawn as well, so the visibility callbacks do not depend on the
    // drawing rate.
    UpdateVisibility();
    drewLast_ = frame_++ % drawEvery_ == 0;
    if (drewLast_) drewLast_ = DrawFrame(skipUnchanged_);
    lastFrameSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Rendering::Draw() {
    // Draws whatever the hashes say. DrawFrame also forgets them on this path, so the next frame
    // that compares finds nothing to match and draws.
    DrawFrame(false);
}

void Rendering::SetSkipUnchangedFrames(bool skip) {
    skipUnchanged_ = skip;
    haveDrawn_ = false;
    targetHashes_.clear();
}

namespace {

// FNV-1a over the bytes of what a frame draws.
struct FrameHash {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Raw bytes stand for the value only in trivially copyable types; a vector would add its
        // internal pointers instead of its elements. A pointer passed here counts by address, not
        // by what it points to.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
};

void HashPass(FrameHash& f, const CameraPass& p) {
    f.Value(p.view);
    f.Value(p.projection);
    f.Value(p.position);
    f.Value(p.width);
    f.Value(p.height);
    f.Value(p.target);
    f.Value(p.clearColor);
    f.Value(p.clearDepth);
    f.Value(p.clear);
    f.Value(p.lightDirection);
    f.Value(p.lightColor);
    f.Value(p.ambient);
    // Fog goes in field by field because the struct has padding after its bool, and padding bytes
    // may differ between equal settings.
    f.Value(p.fog.enabled);
    f.Value(p.fog.color);
    f.Value(p.fog.start);
    f.Value(p.fog.end);
    f.Value(p.items.size());
    for (const DrawItem& i : p.items) {
        f.Value(i.mesh ? i.mesh->id() : 0);
        f.Value(i.model);
        f.Value(i.color);
        f.Value(i.transparent);
        f.Value(i.unlit);
        f.Value(i.opacity);
        f.Value(i.cullBack);
    }
}

}  // namespace

// Builds all passes and the UI first and only then talks to the backend, so an unchanged frame can
// be dropped before BeginFrame. Cameras with a target go before the screen cameras, so their
// pictures are ready when the screen and the UI use them. Returns whether the backend was given a
// frame.
bool Rendering::DrawFrame(bool onlyIfChanged) {
    const Vector2 size = screenSize();
    std::vector<Camera*> targets, screen;
    for (Camera* c : world_.FindObjectsOfType<Camera>()) {
        if (!Live(*c)) continue;
        (c->targetTexture ? targets : screen).push_back(c);
    }
    // Lower depth draws first, so higher ones end up on top; cameras of equal depth keep the order
    // they were found in.
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<CameraPass> passes;
    for (Camera* c : targets) {
        CameraPass pass = BuildPass(*c);
        if (onlyIfChanged) {
            // A render texture keeps its picture: a pass that would draw it again the same is
            // left out (and so is the copy of it that a UI image may take once it changed).
            FrameHash f;
            HashPass(f, pass);
            // try_emplace stores the hash only for a target not seen before. A fresh entry is
            // therefore drawn although its hash trivially matches.
            auto [it, fresh] = targetHashes_.try_emplace(pass.target, f.h);
            if (!fresh && it->second == f.h) continue;
            it->second = f.h;
        }
        passes.push_back(std::move(pass));
    }
    // Also the number of target passes that still need drawing, which the test for leaving out the
    // frame relies on.
    const std::size_t firstScreen = passes.size();
    for (Camera* c : screen)
        passes.push_back(BuildPass(*c));
    ui_.Clear();
    PaintUi(world_, *this, size, ui_);
    if (onlyIfChanged) {
        // A frame that would draw what the screen shows already is left out (a paused game
        // behind a still window).
        FrameHash f;
        f.Value(size);
        f.Value(screen.empty());
        // Without a screen camera this colour is the whole background, so a change to it must
        // count as a new picture.
        if (screen.empty()) f.Value(settings.fog.color);
        for (std::size_t i = firstScreen; i < passes.size(); ++i)
            HashPass(f, passes[i]);
        f.Bytes(ui_.vertices.data(), ui_.vertices.size() * sizeof(UiVertex));
        f.Bytes(ui_.indices.data(), ui_.indices.size() * sizeof(std::uint32_t));
        for (const UiBatch& b : ui_.batches) {
            f.Value(b.texture.get());
            f.Value(b.revision);
            f.Value(b.firstIndex);
            f.Value(b.indexCount);
        }
        // A remaining target pass forces the frame even when the screen's hash matches, since the
        // backend has to draw that target.
        if (haveDrawn_ && f.h == drawnHash_ && firstScreen == 0) return false;
        drawnHash_ = f.h;
        haveDrawn_ = true;
    } else {
        haveDrawn_ = false;
        targetHashes_.clear();
    }
    const auto handOver = std::chrono::steady_clock::now();
    backend_->BeginFrame(static_cast<int>(size.x), static_cast<int>(size.y));
    if (screen.empty()) backend_->ClearScreen(settings.fog.color);
    for (const CameraPass& p : passes)
        backend_->DrawPass(p);
    backend_->DrawUi(ui_);
    backend_->EndFrame();
    // Adds to the sum that RenderFrame sets to zero, so a Draw call between two frames is counted
    // on top.
    lastBackendSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - handOver).count();
    return true;
}

// Copies pixel by pixel from the active render texture, with both rectangles measured from the
// lower-left corner. Pixels outside either image are skipped one at a time, so a partly
// overlapping rectangle copies its overlap, and one that misses altogether still returns true.
bool Rendering::ReadPixels(Texture2D& dest, Rect source, int destX, int destY) {
    RenderTexture* src = active_.get();
    if (!src) {
        world_.log().Error("ReadPixels: no active render texture");
        return false;
    }
    const int sx0 = static_cast<int>(std::floor(source.x));
    const int sy0 = static_cast<int>(std::floor(source.y));
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = sx0 + x, sy = sy0 + y;  // from the lower left
            const int dx = destX + x, dy = destY + y;
            if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height()) continue;
            if (dx < 0 || dy < 0 || dx >= dest.width() || dy >= dest.height()) continue;
            // Both images store the top row first, so y is flipped on each side: y = 0 in a source
            // 100 pixels high reads row 99.
            dest.SetPixel(dx, dest.height() - 1 - dy, src->GetPixel(sx, src->height() - 1 - sy));
        }
    return true;
}

TexturePtr Rendering::ReadScreen() {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!backend_->ReadScreen(px, w, h) || w <= 0 || h <= 0) return nullptr;
    return std::make_shared<Texture2D>("screen", w, h, std::move(px));
}

void Rendering::Apply(const Texture2D& texture) {
    // One counter serves all textures, and each call gives a new number. UseTexture then sees a
    // different revision and starts a new batch, and the frame hash changes with it.
    revisions_[&texture] = nextRevision_++;
}

std::uint64_t Rendering::RevisionOf(const Texture2D& texture) const {
    auto it = revisions_.find(&texture);
    return it == revisions_.end() ? 0 : it->second;
}

void Rendering::AddSprite(SpritePtr sprite) {
    if (!sprite) return;
    // A sprite with a name already in use replaces the earlier one.
    sprites_[sprite->name()] = std::move(sprite);
}

SpritePtr Rendering::FindSprite(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : it->second;
}

// Ids are the position in the list plus one, which leaves 0 to mean no texture. Registering the
// same texture again finds its entry and returns the same id, so the first texture is 1 however
// often it is passed.
int Rendering::RegisterTexture(TexturePtr texture) {
    if (!texture) return 0;
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == texture) return static_cast<int>(i) + 1;
    textures_.push_back(std::move(texture));
    return static_cast<int>(textures_.size());
}

TexturePtr Rendering::TextureById(int id) const {
    // Checks the sign before the cast, as a negative id would turn into a huge unsigned number.
    // The last valid id equals the size of the list.
    if (id <= 0 || static_cast<std::size_t>(id) > textures_.size()) return nullptr;
    return textures_[static_cast<std::size_t>(id) - 1];
}

}  // namespace Engine
