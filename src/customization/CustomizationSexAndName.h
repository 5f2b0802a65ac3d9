#pragma once
// The first-launch dialog: before play begins the game pauses and asks for the animal's sex and
// name. The name (at most 25 characters, "Player" at first) goes into the player's record as it
// is typed; the start button appears once a sex is chosen and closes the dialog only for a
// chosen sex and a name of 2 characters or more, else it says what is missing. Confirming
// resumes the game, clears firstLaunch, saves and starts the tutorial.

#include <memory>

#include "customization/CustomizationData.h"
#include "customization/PlayerCustomization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "progression/SkillData.h"

namespace Quillomb::Game {
class GameTimeController;
class GUITextFadeOut;
class Tutorial;
}  // namespace Quillomb::Game

namespace Quillomb::Menu::Customization {

class CustomizationSexAndName : public Engine::Behaviour {
  public:
    /// The name's starting text and the input's limit.
    static constexpr const char* kDefaultName = "Player";
    static constexpr int kNameLimit = static_cast<int>(Skills::SkillData::kMaxNameLength);

    /// Films the animal for the dialog while it is open.
    Engine::Ref<Engine::Camera> cameraAvatar;
    Engine::Ref<Game::Tutorial> tutorial;
    Engine::Ref<Game::GameTimeController> time;
    /// The dialog's root object.
    Engine::Ref<Engine::GameObject> customizationMenu;
    Engine::Ref<Engine::InputField> input;
    Engine::Ref<Engine::Button> male, female, startGame;
    /// Where a refusal is written.
    Engine::Ref<Game::GUITextFadeOut> textMessage;
    /// The player's look, which the dialog films: a chosen sex is applied to it at once; may be
    /// absent.
    Engine::Ref<PlayerCustomization> playerLook;

    // Run-time state.
    std::shared_ptr<CustomizationData> dataCustomization;
    std::shared_ptr<Skills::SkillData> skillData;
    Skills::SkillData::CharacterPtr playerInfo;
    bool sexChosen = false;
    bool startAppeared = false;

    bool ValidateSex() const { return sexChosen; }
    /// The player's name is longer than 1 character.
    bool ValidateShortName() const;
    /// The press animation of a sex button.
    void AnimateButton(Engine::RectTransform& rect);
    /// The start button's entrance.
    void AnimateStartButton();
    /// True while the dialog is open.
    bool IsOpen() const { return open_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine Dialog();
    void ChooseMale();
    void ChooseFemale();
    void Choose(Skills::SkillData::Gender gender, Engine::Button& chosen, Engine::Button& other);
    void StartGame();
    void OnNameChanged(const std::string& name);
    void Unwire();

    bool open_ = false;
    bool wired_ = false;
};

}  // namespace Quillomb::Menu::Customization
