#pragma once
// The window that tells why a quest was lost (a contestant won the race): it pauses the play;
// its continue button grows in after half a second of real time and resumes the play.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Data::Levels {

class QuestLoseGUIController : public Engine::Behaviour {
  public:
    Engine::Ref<Game::GameTimeController> gameTime;
    Engine::Ref<Engine::GameObject> loseGUIwindow;
    Engine::Ref<Engine::Text> loseText;
    Engine::Ref<Engine::Button> continueButton;

    /// Pauses and shows the window with `v`; the continue button grows from 0 to full size over
    /// 1 real second after 0.5 s.
    void Show(const std::string& v);

  protected:
    void Start() override;

  private:
    void OnContinue();
};

}  // namespace Quillomb::Data::Levels
