#pragma once
// Drives the IControlable unit on the same object from the virtual axes and buttons.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Game {

class IControlable;

class PlayerInput : public Engine::Behaviour {
  public:
    /// Buttons read every frame.
    static constexpr const char* kJumpButton = "Jump";
    static constexpr const char* kAttackButton = "Fire1";
    static constexpr const char* kFlyButton = "Flying";
    /// Below or at this time scale the unit gets no steering.
    static constexpr float kMinTimeScale = 0.05f;

    /// The component on the same object that implements IControlable (taken on creation).
    Engine::Ref<Engine::Component> controlableUnit;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// The axis values read last.
    float horizontal = 0;
    float vertical = 0;

    PlayerInput() = default;
    /// A copy keeps the axis names; it takes its own unit on creation.
    PlayerInput(const PlayerInput& other)
        : Behaviour(other),
          horizontalAxis(other.horizontalAxis),
          verticalAxis(other.verticalAxis) {}

    /// The unit, or nullptr. Transient.
    IControlable* Unit() const;

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Quillomb::Game
