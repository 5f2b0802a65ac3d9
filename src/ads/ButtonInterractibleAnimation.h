#pragma once
// Draws the eye to a button when it becomes clickable: one pulse of its scale to 1.2 and back.

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Ad {

class ButtonInterractibleAnimation : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> button;
    bool lastFrameInterractible = false;

    /// One pulse: scale 1.2 in 0.3 s, then back to 1 in 0.3 s (real time).
    void StartAnimation();

  protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace Quillomb::Ad
