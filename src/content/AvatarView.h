#pragma once
// Shows what a camera with a render target films in a raw image, live: each frame while the
// camera is enabled, the last picture of its target is copied into the image's texture.

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"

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
};

}  // namespace Quillomb::Content
