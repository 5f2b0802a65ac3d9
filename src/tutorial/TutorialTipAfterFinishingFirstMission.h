#pragma once
// The tip shown 2 game seconds after the first quest-finished window was closed.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "tutorial/TutorialTipAfterEvent.h"

namespace Quillomb::Game {
class GameState;
}

class TutorialTipAfterFinishingFirstMission : public TutorialTipAfterEvent {
  public:
    void UnsubscribeFromEvent() override;
    void SubscribeToEvent() override;

  private:
    Engine::Ref<Quillomb::Game::GameState> hub_;
    Engine::EventToken token_{};
};
