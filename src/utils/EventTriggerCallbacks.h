#pragma once
// Reports a button being pressed and released (hold-to-act buttons).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Utils {

class EventTriggerCallbacks : public Engine::Behaviour,
                              public Engine::IPointerDownHandler,
                              public Engine::IPointerUpHandler {
  public:
    /// The button on this object, taken on creation.
    Engine::Ref<Engine::Button> button;
    /// (sender, pressed): true on pointer down, false on pointer up.
    Engine::Event<EventTriggerCallbacks*, bool> Pressed;

    void OnPointerDown(const Engine::PointerEventData& data) override;
    void OnPointerUp(const Engine::PointerEventData& data) override;

  protected:
    void Awake() override;
};

}  // namespace Quillomb::Utils
