#pragma once
// Shows an object (the on-screen controls) once the game is played by touch: at once on a phone
// or tablet platform, else from the first touch on. It stays shown. Until then the screen under
// it is free, so that a mouse click reaches the game (an attack) and not a touch area.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Quillomb::Content {

class ShowOnTouch : public Engine::Behaviour {
  public:
    /// Scene-set: what to show; kept inactive until then.
    Engine::Ref<Engine::GameObject> target;

    ShowOnTouch() = default;
    ShowOnTouch(const ShowOnTouch& other) : Behaviour(other), target(other.target) {}
    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Update() override;
};

}  // namespace Quillomb::Content
