#pragma once
// The tip shown 3 game seconds after the first family was made.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "tutorial/TutorialTipAfterEvent.h"

namespace Quillomb::Game {
class GameState;
}

class TutorialTipAfterMakingFamily : public TutorialTipAfterEvent {
  public:
    void UnsubscribeFromEvent() override;
    void SubscribeToEvent() override;

  private:
    Engine::Ref<Quillomb::Game::GameState> hub_;
    Engine::EventToken token_{};
};
