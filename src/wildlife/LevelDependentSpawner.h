#pragma once
// The spawner of the player's mate: while the player has no consort it keeps one mate candidate
// (the template consortName) in the ring around the player; once a consort record exists it
// places none. It also places the family's members (Spawn, SpawnBaby). One per play scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "progression/SkillData.h"
#include "wildlife/Spawner.h"

namespace Quillomb::Game {

class LevelDependentSpawner : public Spawner {
  public:
    /// Replaced at run time by ChangeBots.
    std::vector<std::string> botNames;
    std::shared_ptr<Skills::SkillData> skillData;
    float spawnDestroyRadiusSquare = 0;
    /// Pool name of the mate candidate's template.
    std::string consortName = "MateCandidate";

    void ReturnInPull(Bot& obj) override { TakeBack(obj); }

    /// Places template `name` at `position` (no rotation), listed for removal by distance.
    /// Transient pointer; nullptr for an unknown name.
    Engine::GameObject* Spawn(Engine::Vector3 position, const std::string& name);
    /// As Spawn, but never taken back by distance.
    Engine::GameObject* SpawnBaby(Engine::Vector3 position, const std::string& name);
    /// Takes `obj` off the list without releasing it.
    void RemoveFromSpawner(Bot& obj);
    /// One candidate while the player has no consort, none otherwise.
    void ChangeBots();

  protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

  private:
    Engine::EventToken added_, removed_;
};

}  // namespace Quillomb::Game
