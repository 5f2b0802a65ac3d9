#pragma once
// The eatable part of an animal: a trigger volume around its body that knows whether the animal
// is dead and whether the player's animal stands in it, and offers the carcass to the food
// controller while both hold.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Quillomb::Game {

class AnimalBot;
class AnimalBotCoward;
class AnimalBotPeasful;

class EatableBot : public Engine::Behaviour {
  public:
    static constexpr const char* TAG = "Player";

    /// The animal this part belongs to: the template sets the one matching its behaviour.
    Engine::Ref<AnimalBot> anBot;
    Engine::Ref<AnimalBotCoward> cowBot;
    Engine::Ref<AnimalBotPeasful> peBot;
    /// The animal is dead: the part is food.
    bool dead = false;
    /// The player's animal is inside the volume.
    bool playerInTrigger = false;
    /// Game seconds a carcass stays offered after the player's animal left its volume, so that
    /// a step off it does not take the food buttons away under the player's finger.
    float leaveGraceSeconds = 1.5f;

    /// The animal entered its death state: offers the carcass when the player already stands in
    /// the volume.
    void Dead();
    /// The carcass was eaten or picked up: the animal goes back to its spawner at once.
    void Eaten();

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Routine WithdrawAfterGrace();
};

}  // namespace Quillomb::Game
