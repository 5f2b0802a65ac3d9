#pragma once
// A computer-controlled animal of a race: three game seconds after the race starts it runs
// through the race's checkpoints on the navigation mesh, one after another, waiting at least a
// second at each, and tells the race when it has passed the last.

#include <vector>

#include "engine/core/World.h"

namespace Engine {
class AnimalAI;
class NavMeshAgent;
}  // namespace Engine

namespace Quillomb::Data::Levels {

class RacePoint;
class RaceQuest;

class RaceContestant : public Engine::Behaviour {
  public:
    /// Metres from a checkpoint at which it counts as passed.
    static constexpr float kArriveDistance = 2;

    Engine::Ref<Engine::NavMeshAgent> agent;
    /// May be absent: the agent alone then carries the contestant.
    Engine::Ref<Engine::AnimalAI> animalControl;
    int currentPointIndex = 0;
    std::vector<Engine::Ref<RacePoint>> points;
    Engine::Ref<RaceQuest> quest;
    bool finished = false;
    bool started = false;
    /// Game seconds since the contestant last advanced a checkpoint.
    float timeDelay = 0;

    /// Places the contestant at `position` and sends it off after 3 game seconds.
    void Initialize(RaceQuest& quest, Engine::Transform& position);
    void SetDestination(RacePoint& point);

    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Update() override;

  private:
    Engine::Routine StartAfterCountdown();
};

}  // namespace Quillomb::Data::Levels
