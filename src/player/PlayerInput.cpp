/*
 * Awake picks the first live component on the object that implements IControlable, and Update
 * passes it the axes and button presses every frame. Without such a component Update does nothing.
 */
#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "player/IControlable.h"

namespace Quillomb::Game {

void PlayerInput::Awake() {
    for (const auto& c : gameObject().components())
        if (c->IsAlive() && dynamic_cast<IControlable*>(c.get())) {
            controlableUnit = c.get();
            return;
        }
    world().log().Warning("PlayerInput: no controllable unit on " + gameObject().name);
}

IControlable* PlayerInput::Unit() const {
    // The reference is held as a plain Component, so the interface is recovered by a cast on each
    // call; an empty reference gives nullptr.
    return dynamic_cast<IControlable*>(controlableUnit.get());
}

void PlayerInput::Update() {
    IControlable* unit = Unit();
    if (!unit) return;
    Engine::Input& input = world().Service<Engine::Input>();
    horizontal = input.GetAxis(horizontalAxis);
    vertical = input.GetAxis(verticalAxis);
    if (world().time().timeScale() > kMinTimeScale) {
        unit->SetHorizontal(horizontal);
        unit->SetVertical(vertical);
    } else {
        // Zeros are written explicitly so that the unit does not keep steering with its last
        // values. The buttons below are passed on at any time scale.
        unit->SetHorizontal(0);
        unit->SetVertical(0);
    }
    unit->SetAttack(input.GetButtonDown(kAttackButton));
    unit->SetFly(input.GetButtonDown(kFlyButton));
    unit->SetJump(input.GetButtonDown(kJumpButton));
}

}  // namespace Quillomb::Game
