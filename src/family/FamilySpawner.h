#pragma once
// Places the saved family beside the player at the start of a play (the consort 2 m along +x,
// each baby 1 to 4 m along -x) and each new baby, through the scene's mate spawner. One per
// play scene.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progression/SkillData.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Quillomb::Game {
class LevelDependentSpawner;
}

namespace Quillomb::Family {

class FamilySpawner : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Transform> player;
    /// Pool names of the consort's and of a baby's template.
    static constexpr const char* CONSORT = "Consort";
    static constexpr const char* BABY = "Baby";
    std::shared_ptr<Skills::SkillData> skillData;
    Engine::Ref<Game::LevelDependentSpawner> spawner;

    /// Places one baby for `babySkills`; returns its object (transient) or nullptr.
    Engine::GameObject* SpawnBaby(Skills::SkillData::CharacterPtr babySkills);

  protected:
    void Start() override;
};

}  // namespace Quillomb::Family
