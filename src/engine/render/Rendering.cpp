#include "engine/render/Rendering.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/UiPainter.h"

namespace Engine {

Rendering::Rendering(World& world)
    : world_(world), backend_(std::make_unique<HeadlessRenderBackend>()), fonts_(world.log()) {
    hook_ = world_.AddFrameHook(FramePhase::Render, [this] { RenderFrame(); });
}

Rendering::~Rendering() {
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
}  // namespace

void Rendering::UpdateVisibility() {
    std::vector<Camera*> cameras;
    for (Camera* c : world_.FindObjectsOfType<Camera>())
        if (Live(*c)) cameras.push_back(c);

    std::vector<Ref<Renderer>> nowVisible;
    std::vector<Ref<Renderer>> became, left;
    for (Renderer* r : world_.FindObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        Vector3 center;
        float radius = 0;
        bool seen = false;
        if (r->WorldSphere(center, radius))
            for (Camera* c : cameras)
                if (c->Sees(center, radius, r->layer())) {
                    seen = true;
                    break;
                }
        if (!seen) continue;
        nowVisible.emplace_back(r);
        if (!r->isVisible()) became.emplace_back(r);
    }
    for (const Ref<Renderer>& was : visible_) {
        Renderer* r = was.get();
        if (!r) continue;
        if (std::find(nowVisible.begin(), nowVisible.end(), was) == nowVisible.end())
            left.push_back(was);
    }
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
    pass.clear = camera.clearFlags == Camera::ClearFlags::Skybox ? settings.fog.color
                                                                 : camera.backgroundColor;
    pass.fog = settings.fog;
    // The quality level's fog closes in before its draw distance cuts the world off (for the
    // cameras that distance bounds).
    if (camera.boundedByQuality) {
        const QualityLevel& quality = world_.Service<QualitySettings>().current();
        pass.fog.start = std::min(pass.fog.start, quality.fogStart);
        pass.fog.end = std::min(pass.fog.end, quality.fogEnd);
    }
    if (camera.clearFlags == Camera::ClearFlags::Skybox) pass.environment.sky = settings.sky;
    pass.environment.time = world_.time().unscaledTime();
    // The quality level's shadow map, for the cameras it bounds that draw onto the screen.
    if (camera.boundedByQuality) {
        const QualityLevel& quality = world_.Service<QualitySettings>().current();
        pass.environment.groundDetail = quality.groundDetail;
        if (!pass.target) pass.environment.shadow = {quality.shadowMapSize, quality.shadowDistance};
    }
    pass.ambient = settings.ambientLight;
    pass.lightDirection = settings.defaultLightDirection.normalized();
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
    for (Renderer* r : world_.FindObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        Vector3 center;
        float radius = 0;
        // A renderer faded out entirely is not drawn at all.
        if (!(r->opacity > 0.004f)) continue;
        if (!r->WorldSphere(center, radius) || !camera.Sees(center, radius, r->layer())) continue;
        DrawItem item;
        item.opacity = std::min(r->opacity, 1.0f);
        item.mesh = r->DrawMesh();
        const Transform& t = r->transform();
        item.model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        if (const MaterialPtr& m = r->sharedMaterial()) {
            item.color = m->color;
            item.transparent = m->transparent || m->color.a < 1;
            item.unlit = m->unlit;
            item.material = m.get();
            item.castsShadow = m->castsShadow && !item.transparent && !m->unlit;
        } else {
            item.castsShadow = true;
        }
        if (item.transparent)
            transparent.push_back({item, (center - pass.position).sqrMagnitude()});
        else
            pass.items.push_back(item);
    }
    std::stable_sort(
        transparent.begin(), transparent.end(),
        [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    for (auto& t : transparent)
        pass.items.push_back(t.item);
    return pass;
}

void Rendering::RenderCamera(Camera& camera) {
    if (!camera.IsAlive()) return;
    CameraPass pass = BuildPass(camera);
    backend_->DrawPass(pass);
}

void Rendering::SetDrawEvery(int n) {
    drawEvery_ = std::max(1, n);
    frame_ = 0;
}

void Rendering::RenderFrame() {
    UpdateVisibility();
    drewLast_ = frame_++ % drawEvery_ == 0;
    if (drewLast_) Draw();
}

void Rendering::Draw() {
    const Vector2 size = screenSize();
    backend_->BeginFrame(static_cast<int>(size.x), static_cast<int>(size.y));
    std::vector<Camera*> screen;
    for (Camera* c : world_.FindObjectsOfType<Camera>()) {
        if (!Live(*c)) continue;
        if (c->targetTexture)
            RenderCamera(*c);
        else
            screen.push_back(c);
    }
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (screen.empty()) backend_->ClearScreen(settings.fog.color);
    for (Camera* c : screen)
        RenderCamera(*c);
    ui_.Clear();
    PaintUi(world_, *this, size, ui_);
    backend_->DrawUi(ui_);
    backend_->EndFrame();
}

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
    revisions_[&texture] = nextRevision_++;
}

std::uint64_t Rendering::RevisionOf(const Texture2D& texture) const {
    auto it = revisions_.find(&texture);
    return it == revisions_.end() ? 0 : it->second;
}

void Rendering::AddSprite(SpritePtr sprite) {
    if (!sprite) return;
    sprites_[sprite->name()] = std::move(sprite);
}

SpritePtr Rendering::FindSprite(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : it->second;
}

int Rendering::RegisterTexture(TexturePtr texture) {
    if (!texture) return 0;
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == texture) return static_cast<int>(i) + 1;
    textures_.push_back(std::move(texture));
    return static_cast<int>(textures_.size());
}

TexturePtr Rendering::TextureById(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > textures_.size()) return nullptr;
    return textures_[static_cast<std::size_t>(id) - 1];
}

}  // namespace Engine
