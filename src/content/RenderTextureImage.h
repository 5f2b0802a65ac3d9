#pragma once
// Shows what a camera draws into its render texture in the UI: after each new picture of the
// camera's target, its pixels become the texture of a sprite of the given name, which a
// RawImage (texture = that name) draws.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace Quillomb::Content {

class RenderTextureImage : public Engine::Component {
  public:
    Engine::Ref<Engine::Camera> source;
    std::string spriteName;

  protected:
    void LateUpdate() override;

  private:
    std::uint64_t shown_ = 0;
};

}  // namespace Quillomb::Content
