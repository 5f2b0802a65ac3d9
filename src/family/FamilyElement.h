#pragma once
// One entry of the family screen: a character's portrait, gender, editable name, level, XP and
// skill points, with the buttons that spend a point, feed the member and (on the consort's
// entry) make a baby. Lives on the entry template; the screen copies it once per record.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "progression/SkillData.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace Engine

namespace Quillomb::Family {

class FamilyInfoController;

class FamilyElement : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::InputField> nameInput;
    Engine::Ref<Engine::Text> charNameText;
    Engine::Ref<Engine::Image> avatar;
    Engine::Ref<Engine::GameObject> maleGameObject, femaleGameObject;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> availableSkillPtsText, attackSkillPtsText, energySkillPtsText,
        lifeSkillPtsText, currentLevelText, xpToGetNextLvlText;
    Engine::Ref<Engine::Button> makeBabyBtn, feedBtn, addAttackSkillBtn, addEnergySkillBtn,
        addLifeSkillBtn;
    Engine::Ref<Engine::Image> cosortAvatar, babyAvatar;
    Engine::Ref<Engine::GameObject> experienceTextContainer;
    /// Two children: the available points' text and an icon.
    Engine::Ref<Engine::RectTransform> availableSkillPointsTextContainer;
    /// The label that draws nameInput's text.
    Engine::Ref<Engine::Text> nameInputText;
    /// Optional: the XP text again, on the level's line, shown upright only (where
    /// experienceTextContainer is hidden).
    Engine::Ref<Engine::Text> uprightXpText;
    /// The sprite and colour of the player's portrait.
    std::string playerAvatarSprite;
    Engine::Color playerAvatarColor{1, 1, 1, 1};

    /// Place of the entry among the screen's `count` entries (the layouts put them in a row or
    /// in a column).
    int index = 0;
    int count = 1;

    Skills::SkillData::CharacterPtr character;
    Engine::Ref<FamilyInfoController> controller;

    FamilyElement() = default;
    /// A copy keeps the wiring to its own children (remapped) and no record.
    FamilyElement(const FamilyElement& other) = default;

    /// Fills the entry for `record`; `isInPortraitMode` picks the layout (unset: landscape).
    void Setup(FamilyInfoController& owner, Skills::SkillData::CharacterPtr record,
               std::optional<bool> isInPortraitMode);
    /// The record levelled up: the screen is rebuilt.
    void Resetup(int level);
    /// True when no record but this entry's own is named exactly `s`.
    bool ValidateIdenticalNames(const std::string& s) const;
    /// True when `s` has more than one character.
    static bool ValidateNameLength(const std::string& s);
    /// End of editing the name with `s`: renames the record or refuses with a message.
    void Rename(const std::string& s);
    /// Spends an available point on `skill`, rebuilds the screen and saves.
    void AddSkill(Skills::SkillData::Skill skill);
    /// One unit of food for 10 XP, then a rebuild and a save.
    void Feed();
    void FitToPortrait();
    void FitToLandscape();

    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void OnDisable() override;

  private:
    void Unsubscribe();
    bool subscribed_ = false;
};

}  // namespace Quillomb::Family
