#pragma once
// The family of the player's animal: the make-family button that a mate candidate offers, the
// consort's and the babies' records with their drawn names, and the saves after each change.
// One per play scene.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progression/SkillData.h"

namespace Engine {
class Button;
}
namespace Quillomb::Data {
class SaveData;
}
namespace Quillomb::Game {
class GUITextFadeOut;
}

namespace Quillomb::Family {

class Consort;
class FamilySpawner;

class FamilyController : public Engine::Behaviour {
  public:
    Engine::Ref<FamilySpawner> familySpawner;
    /// The HUD's fading message line.
    Engine::Ref<Game::GUITextFadeOut> message;
    /// Shown while the player stands at a candidate.
    Engine::Ref<Engine::Button> makeFamily;
    /// Localisation keys of the names drawn for new members, by gender.
    std::array<std::string, 20> femaleNames;
    std::array<std::string, 20> maleNames;
    /// The candidate the player last walked up to.
    Engine::Ref<Consort> probableConsort;
    std::shared_ptr<Skills::SkillData> skillData;
    Engine::Ref<Data::SaveData> saveData;

    FamilyController();

    /// Remembers `consort` when given; shows the make-family button when `v`, hides it
    /// otherwise.
    void ActivateButtonMakeFamily(bool v, Consort* consort);
    /// Creates and saves the consort's record, or returns nullptr when there is one already.
    /// Hides the make-family button either way.
    Skills::SkillData::CharacterPtr AddConsort();
    /// Creates a baby of a drawn gender, saves, places it beside the player and saves again.
    /// The caller checks the baby rule first.
    void MakeBaby();
    /// A name for a new member of `gender`: the text of a drawn key of its list that no record
    /// uses yet.
    std::string FindName(Skills::SkillData::Gender gender);
    /// The make-family button's action: a consort, its announcement, a save.
    void MakeFamily();

  protected:
    void Start() override;

  private:
    void Save();
};

}  // namespace Quillomb::Family
