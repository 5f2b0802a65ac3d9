/*
 * Sets the time scale and isPaused before raising the event, so listeners already see the new
 * state.
 */
#include "play/GameTimeController.h"

namespace Quillomb::Game {

void GameTimeController::Pause() {
    world().time().SetTimeScale(0);
    isPaused = true;
    PauseE.Raise();
}

void GameTimeController::Resume() {
    world().time().SetTimeScale(1);
    isPaused = false;
    ResumeE.Raise();
}

}  // namespace Quillomb::Game
