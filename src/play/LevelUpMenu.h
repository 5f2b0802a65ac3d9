#pragma once
// The level-up window: when the player's character rises a level it saves, pauses the play
// (unless the quest-finished window already did), names the character and the new level, shows
// the XP the next level needs and flies three stars in. Its close button works from one real
// second after opening, behind an interstitial unless the quest-finished window is open.

#include <array>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "progression/SkillData.h"

namespace Quillomb::Game {

class GameTimeController;

class LevelUpMenu : public Engine::Behaviour {
  public:
    /// The quest-finished window; only tested for being shown.
    Engine::Ref<Engine::GameObject> winmenu;
    Engine::Ref<GameTimeController> gameTime;
    Engine::Ref<Engine::Button> close;
    Engine::Ref<Engine::RectTransform> closeRectTr;
    Engine::Ref<Engine::Text> levelUpMessage;
    Engine::Ref<Engine::Text> nextLevelTextValue;
    Engine::Ref<Engine::GameObject> lvlUpMenu;
    std::array<Engine::Ref<Engine::Image>, 3> stars;

    bool CanClose() const { return canClose; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnLevelChanged(int level);
    void OnClose();
    void Close();
    bool WinMenuShown() const;
    Engine::Routine AllowClose();

    bool canClose = false;
    Skills::SkillData::CharacterPtr character;
    bool winMenuActive = false;
    Engine::RoutineHandle allowClose_;
};

}  // namespace Quillomb::Game
