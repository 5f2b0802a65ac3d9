#pragma once
// A quest giver standing in the world: while active its marker and glows show and its trigger
// volume offers a quest to the player's animal walking in; then it turns its body toward the
// player.

#include <string>

#include "engine/core/World.h"

namespace Engine {
class Camera;
class Collider;
}  // namespace Engine

namespace Quillomb::Data::Levels {

class QuestController;

class QuestGiver : public Engine::Behaviour {
  public:
    static constexpr const char* PLAYER_TAG = "Player";

    /// Disabled; frames the giver for the offer's picture.
    Engine::Ref<Engine::Camera> giverCamera;
    Engine::Ref<Engine::Collider> questGiverTrigger;
    /// The marker above an available giver.
    Engine::Ref<Engine::GameObject> billBoard;
    /// The glow around an available giver.
    Engine::Ref<Engine::GameObject> glowFxParticles;
    Engine::Ref<Engine::GameObject> glowFxParticles2;
    Engine::Ref<Engine::Transform> giverGuyTransform;
    /// Taken from the hub on the first frame.
    Engine::Ref<QuestController> questController;

    bool Active() const { return active; }
    void SetActive(bool value) {
        active = value;
        ChangeActiveStatus(value);
    }
    /// Enables or disables the trigger and shows or hides the marker and both glows.
    void ChangeActiveStatus(bool status);

    void OnTriggerEnter(Engine::Collider& other) override;

  protected:
    void Start() override;

  private:
    bool active = false;
};

}  // namespace Quillomb::Data::Levels
