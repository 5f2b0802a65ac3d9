#pragma once
// The health interface shared by the three animal behaviours; the floating health bar over an
// animal listens to HealthChanged and reads CurrHealth / MaxHealth.

#include "engine/core/Event.h"
#include "wildlife/Bot.h"

namespace Quillomb::Game {

class AnimalBotBase : public Bot {
  public:
    /// Layers that count as water.
    int waterMask = 0;
    /// Raised after CurrHealth was written.
    Engine::Event<> HealthChanged;

    virtual float CurrHealth() const = 0;
    virtual void SetCurrHealth(float value) = 0;
    virtual float MaxHealth() const = 0;
    virtual void SetMaxHealth(float value) = 0;

    /// Raises HealthChanged (nothing happens without subscribers).
    void ChangedHealth() { HealthChanged.Raise(); }
};

}  // namespace Quillomb::Game
