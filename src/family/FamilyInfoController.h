#pragma once
// The family screen: one entry per character record (the player, the consort, the babies). It
// pauses the game while open; every change made on it rebuilds all entries.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progression/SkillData.h"

class FamilyMenuFitter;

namespace Engine {
class Button;
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine
namespace Quillomb::Data {
class SaveData;
}
namespace Quillomb::Game {
class GUITextFadeOut;
class GameTimeController;
}  // namespace Quillomb::Game

namespace Quillomb::Family {

class FamilyController;

class FamilyInfoController : public Engine::Behaviour {
  public:
    /// The panel scaled in when the screen opens.
    Engine::Ref<Engine::RectTransform> rectFamily;
    /// The screen's message line.
    Engine::Ref<Game::GUITextFadeOut> textMessage;
    Engine::Ref<FamilyController> familyController;
    /// The entry template (a World template carrying a FamilyElement).
    Engine::Ref<Engine::GameObject> familyElementPrefab;
    /// The screen's root, shown while open.
    Engine::Ref<Engine::GameObject> familyGameobject;
    /// Parent of the entries.
    Engine::Ref<Engine::Transform> container;
    Engine::Ref<Engine::Button> openButton, closeButton;
    Engine::Ref<Game::GameTimeController> time;
    Engine::Ref<FamilyMenuFitter> familyMenuFitter;
    Engine::Ref<Data::SaveData> saveData;
    std::shared_ptr<Skills::SkillData> data;
    /// The entries shown, in record order.
    std::vector<Engine::Ref<Engine::GameObject>> familyElements;

    /// Rebuilds every entry (nothing while the screen is closed).
    void FillContainerWithData();
    void Refresh() { FillContainerWithData(); }
    void FitElementsToPortrait();
    void FitElementsToLandscape();
    void MakeBaby();
    /// Shows the baby rule's refusal for `childCount` babies and a player at `playerLvl`.
    void ErrorMakingBaby(int childCount, int playerLvl);
    void ErrorChangingName(const Skills::SkillData::CharacterPtr& character,
                           const std::string& name, const std::string& errMessage);
    /// The refusal text of the baby rule (empty while a baby is allowed).
    std::string BabyRefusal(int childCount, int playerLvl) const;
    /// Whether the baby rule allows a baby now.
    static bool BabyAllowed(int childCount, int playerLvl);

    void Open();
    void Close();
    void Save();
    bool IsOpen() const;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Family
