#include "hud/HUDController.h"

#include "play/GameState.h"
#include "play/GameTime.h"

namespace Quillomb::Game {

void HUDController::Start() {
    if (levelTimerText) levelTimerText->gameObject().SetActive(false);
}

void HUDController::OnDisable() {
    StopAllRoutines();
}

void HUDController::StartTimer(float time) {
    StartRoutine(Countdown(time));
}

Engine::Routine HUDController::Countdown(float time) {
    co_await Engine::NextFrame{};
    if (levelTimerText) levelTimerText->gameObject().SetActive(true);
    for (;;) {
        if (levelTimerText) levelTimerText->text = GameTime(time).ToString();
        if (time <= 0) {
            // The label stays visible with the final time.
            if (auto* hub = GameState::instance()) hub->TimeIsUp();
            co_return;
        }
        co_await Engine::WaitForSeconds{1.0f};
        time -= 1;
    }
}

}  // namespace Quillomb::Game
