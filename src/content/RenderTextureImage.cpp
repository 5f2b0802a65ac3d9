/*
 * Copies the pixels of a camera's render target into a new texture and registers it as a sprite,
 * at most once for each revision of the target.
 */
#include "content/RenderTextureImage.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"

namespace Quillomb::Content {

void RenderTextureImage::LateUpdate() {
    Engine::Camera* camera = source.get();
    // Without an active camera and a target, the last registered sprite is left as it is.
    if (!camera || !camera->isActiveAndEnabled() || !camera->targetTexture) return;
    const Engine::RenderTexture& target = *camera->targetTexture;
    // The picture drawn at the end of the last frame, once per picture.
    if (target.revision() == shown_ || target.pixels().empty()) return;
    shown_ = target.revision();
    // The texture needs bytes of its own, because the camera keeps drawing into the target.
    std::vector<std::uint8_t> rgba(target.pixels().begin(), target.pixels().end());
    auto texture = std::make_shared<Engine::Texture2D>(spriteName, target.width(), target.height(),
                                                       std::move(rgba));
    auto& rendering = world().Service<Engine::Rendering>();
    rendering.AddSprite(std::make_shared<Engine::Sprite>(spriteName, std::move(texture)));
}

}  // namespace Quillomb::Content
