#pragma once
// Draws a Slider: its fill image follows the value and its handle sits at the value's place.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Image;
class RectTransform;
class Slider;
}  // namespace Engine

namespace Quillomb::Content {

class SliderView : public Engine::Component {
  public:
    Engine::Ref<Engine::Slider> slider;
    /// A horizontally filled image over the track.
    Engine::Ref<Engine::Image> fill;
    /// Anchored along the track by the value.
    Engine::Ref<Engine::RectTransform> handle;

  protected:
    void LateUpdate() override;
};

}  // namespace Quillomb::Content
