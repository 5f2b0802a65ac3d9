#pragma once
// A race: on its first frame the player's animal is put on the start line and frozen, "3", "2",
// "1" count down, and after 3 game seconds the player and the contestants run through the same
// ordered checkpoints. Only the player's next checkpoint is active. The player passing the last
// one wins the quest; a contestant passing its last one first loses it.

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Engine {
class AnimalInput;
}

namespace Quillomb::Data::Levels {

class RacePoint;
class RaceContestant;

class RaceQuest : public Engine::Behaviour {
  public:
    /// Game seconds from the start of the race to the release of the player and contestants.
    static constexpr float kCountdownSeconds = 3;

    Engine::Ref<Engine::Text> countdownText;
    Engine::Ref<Engine::Transform> playerStartPos;
    /// In race order; when empty, filled on the first frame from the active descendants.
    std::vector<Engine::Ref<RacePoint>> points;
    /// Start place of each contestant, index for index.
    std::vector<Engine::Ref<Engine::Transform>> contestantPos;
    std::vector<Engine::Ref<RaceContestant>> contestants;
    int currentPlayerPointIndex = 0;

    void PlayerEnter(RacePoint& racePoint);
    void ContestantArrived(RaceContestant& raceContestant);
    /// "3", "2", "1" and the start text, each growing in (game time), then hidden.
    void StartAnimationCountdown(Engine::Text& text);
    /// Enables `input` again after 3 game seconds, whatever `v` is.
    void EnablePlayerInputAfter(Engine::AnimalInput& input, float v);

    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Start() override;

  private:
    Engine::Routine EnableInputLater(Engine::Ref<Engine::AnimalInput> input);
    void CountdownStep(Engine::Ref<Engine::Text> text, int step);
};

}  // namespace Quillomb::Data::Levels
