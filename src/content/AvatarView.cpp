/*
 * Copies a camera's render target into a texture that a raw image can draw. Each late update
 * compares the target and its revision with those last copied, and skips the work when both match.
 * While the camera is off or has no pixels, the image keeps the last picture.
 */
#include "content/AvatarView.h"

#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Rendering.h"

namespace Quillomb::Content {

void AvatarView::LateUpdate() {
    Engine::Camera* c = camera.get();
    Engine::RawImage* raw = image.get();
    if (!c || !raw || !c->isActiveAndEnabled() || !c->targetTexture ||
        c->targetTexture->pixels().empty())
        return;
    const Engine::RenderTexturePtr target = c->targetTexture;
    // The picture drawn at the end of the last frame, once per picture.
    if (texture_ && shownTarget_.lock() == target && shownRevision_ == target->revision()) return;
    auto& rendering = world().Service<Engine::Rendering>();
    // A target of another size needs a new texture, and registering it yields a new id for the
    // image.
    if (!texture_ || texture_->width() != target->width() ||
        texture_->height() != target->height()) {
        texture_ =
            std::make_shared<Engine::Texture2D>("AvatarView", target->width(), target->height());
        textureId_ = rendering.RegisterTexture(texture_);
    }
    // ReadPixels takes its pixels from the active target, so the previous one is put back
    // afterwards for other users.
    const Engine::RenderTexturePtr previous = rendering.activeRenderTexture();
    rendering.SetActiveRenderTexture(target);
    rendering.ReadPixels(
        *texture_,
        {0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())}, 0, 0);
    rendering.SetActiveRenderTexture(previous);
    rendering.Apply(*texture_);
    shownTarget_ = target;
    shownRevision_ = target->revision();
    raw->textureId = textureId_;
}

}  // namespace Quillomb::Content
