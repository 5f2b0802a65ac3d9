#pragma once
// A per-frame cooldown: counts game seconds since it was created or reset.

#include "engine/core/World.h"

namespace Quillomb::Utils {

class Timer : public Engine::Behaviour {
  public:
    /// Game seconds counted since the last reset; never clamped.
    float curTime = 0;
    /// Game seconds until Ready.
    float cooldown = 0;

    float Cooldown() const { return cooldown; }
    /// Sets the cooldown and restarts the count.
    void SetCooldown(float value) {
        cooldown = value;
        curTime = 0;
    }
    bool Ready() const { return curTime >= cooldown; }
    void Reset() { curTime = 0; }

  protected:
    void Awake() override { curTime = 0; }
    void Update() override { curTime += world().time().deltaTime(); }
};

}  // namespace Quillomb::Utils
