#pragma once
// The animators' controller of the animals and the player's animal: the states their bodies
// are posed from (Engine::QuadrupedRig) and the rows between them, and a component that tells
// an animator what its animal's health does.
//
// States: "Locomotion" (the entry state: standing, walking, running, swimming, by the
// parameters), "Attack" (a strike, 0.6 s, on the trigger "Attack"), "Hit" (a flinch, 0.35 s, on
// the trigger "Hit"), both back to "Locomotion" when played through, and "Death" (on the
// trigger "Death", held). Enabling the animator again starts it in "Locomotion".

#include "engine/core/Component.h"

namespace Engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace Engine
namespace Quillomb::Game {
class AnimalBotBase;
class Player;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

/// Adds the states and rows above to `animator`, declaring the triggers "Attack" and "Hit"
/// (and "Death" when `deathTrigger`: the wild animals' own; the locomotion controller gives
/// its animals a bool "Death" instead).
void AddMotionStates(Engine::Animator& animator, bool deathTrigger);

/// On the animal's object: a loss of health that leaves it alive sets the animator's trigger
/// "Hit"; health falling to 0 or below plays "Death" at once (also while the game is paused,
/// as it is the moment the player dies) and switches `body` off, so that the carcass lying
/// there is stepped over rather than walked round; health above 0 again (the pool's next life)
/// switches it on. Listens to a bot's or the player's HealthChanged.
class AnimatorHealth : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Animator> animator;
    /// The solid body collider, or none.
    Engine::Ref<Engine::Collider> body;
    /// One of the two.
    Engine::Ref<Game::AnimalBotBase> bot;
    Engine::Ref<Game::Player> player;

  protected:
    void Start() override;
    void OnDestroy() override;
    void OnCloned(const Engine::CloneMap& map) override;

  private:
    void Changed();
    float Health() const;
    float last_ = 0;
    bool subscribed_ = false;
};

/// On an animal that only its navigation agent moves (a quest companion, a race contestant):
/// writes the agent's speed (metres per second) to the animator's "Speed" every frame.
class AgentGait : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::NavMeshAgent> agent;
    Engine::Ref<Engine::Animator> animator;

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace Quillomb::Content
