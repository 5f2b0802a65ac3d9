#pragma once
// Shows what a camera with a render target films in a raw image, live: each new picture of the
// camera's target (once per picture, while the camera is active and enabled) is copied into a
// texture of the view's own, which the image draws.

#include <cstdint>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"

namespace Engine {
class RenderTexture;
}

namespace Quillomb::Content {

class AvatarView : public Engine::Behaviour {
  public:
    /// Scene-set: the camera (with its targetTexture) and where its picture shows.
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::RawImage> image;

  protected:
    void LateUpdate() override;

  private:
    Engine::TexturePtr texture_;
    int textureId_ = 0;
    // The target and picture last copied.
    std::weak_ptr<const Engine::RenderTexture> shownTarget_;
    std::uint64_t shownRevision_ = 0;
};

}  // namespace Quillomb::Content
