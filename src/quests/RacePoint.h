#pragma once
// One checkpoint of a race: only the player's next checkpoint is active, so only it reacts to
// the player's animal and the arrow points at it.

#include "engine/core/World.h"
#include "quests/IArrowTarget.h"

namespace Quillomb::Data::Levels {

class RaceQuest;

class RacePoint : public Engine::Behaviour, public IArrowTarget {
  public:
    static constexpr const char* PLAYER_TAG = "Player";

    /// Set on the race's first frame.
    Engine::Ref<RaceQuest> raceQuest;

    void Initialize(RaceQuest& race) { raceQuest = &race; }

    Engine::Transform& GetTransform() override { return transform(); }
    bool IsActive() const override { return gameObject().activeInHierarchy(); }
    void SetIsActive(bool /*value*/) override {}
    float DistDrawArrow() const override { return 5; }

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCloned(const Engine::CloneMap& map) override { map.Remap(raceQuest); }
};

}  // namespace Quillomb::Data::Levels
