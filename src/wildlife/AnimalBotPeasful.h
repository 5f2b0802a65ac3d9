#pragma once
// The peaceful animal: wanders until it is hit; from then on, for the rest of its life, it
// behaves exactly like the hostile animal towards its enemy (it is one, held back by
// currentAgressiveness). Its State is the hostile animal's.

#include "wildlife/AnimalBot.h"

namespace Quillomb::Game {

class AnimalBotPeasful : public AnimalBot {
  public:
    /// Set by the first hit of each life; while false it neither pursues nor strikes.
    bool currentAgressiveness = false;

    void GetHit(IDamagable* damager, float damage) override;

  protected:
    void OnEnable() override;
    void Start() override;
    bool Agressive() const override { return currentAgressiveness; }
};

}  // namespace Quillomb::Game
