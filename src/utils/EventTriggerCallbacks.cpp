#include "utils/EventTriggerCallbacks.h"

#include "engine/core/GameObject.h"

namespace Quillomb::Utils {

void EventTriggerCallbacks::Awake() {
    button = gameObject().GetComponent<Engine::Button>();
}

// The button on the same object takes the pointer first (components get events in the order
// they were added), so the press is reported after its own handling.
void EventTriggerCallbacks::OnPointerDown(const Engine::PointerEventData& /*data*/) {
    Pressed.Raise(this, true);
}

void EventTriggerCallbacks::OnPointerUp(const Engine::PointerEventData& /*data*/) {
    Pressed.Raise(this, false);
}

}  // namespace Quillomb::Utils
