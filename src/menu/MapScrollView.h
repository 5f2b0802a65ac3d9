#pragma once
// The map's scroll view: a drag on the viewport (the object it is on) moves the content with the
// pointer, keeping the content covering the viewport.

#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Game {

class MapScrollView : public Engine::Behaviour, public Engine::IDragHandler {
  public:
    /// The scrolled content, hanging from its upper-left corner inside this viewport.
    Engine::Ref<Engine::RectTransform> content;

    void OnDrag(const Engine::PointerEventData& data) override;

    /// `position` (the content's anchored position, canvas units) moved so that a content of
    /// `contentSize` covers a viewport of `viewSize` where it is large enough to, else centred.
    static Engine::Vector2 Clamp(Engine::Vector2 position, Engine::Vector2 contentSize,
                                 Engine::Vector2 viewSize);
};

}  // namespace Quillomb::Game
