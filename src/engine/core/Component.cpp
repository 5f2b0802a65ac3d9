/*
 * Passes enable changes and routine calls on to the World of the component's object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A component without an owner only stores the flag.
    if (owner_) owner_->world().RefreshComponent(*this);
}

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!IsAlive() || !gameObject().activeInHierarchy()) {
        world().log().Warning("Routine couldn't be started because the game object '" + name() +
                              "' is inactive");
        return {};
    }
    // Passing `this` ties the routine to this component, which is how StopAllRoutines names the
    // ones to stop.
    return world().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    world().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    world().routines().StopAll(this);
}

}  // namespace Engine
