/*
 * Connects the pause screen's buttons to its actions: opening shows the screen and stops time,
 * continuing hides it and resumes, and the menu button loads the menu scene. The settings buttons
 * only show or hide their panel and leave time alone.
 */
#include "play/PauseState.h"

#include "engine/core/World.h"
#include "play/GameTimeController.h"
#include "play/SceneLoader.h"

namespace Quillomb::Game {

namespace {
void Wire(const Engine::Ref<Engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
}
void SetShown(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}
}  // namespace

void PauseState::Awake() {
    SetShown(gamePauseScreen, false);
    // The listeners hold a Ref rather than a bare this, so a click that comes after this component
    // is destroyed finds it null and does nothing.
    Engine::Ref<PauseState> self(this);
    Wire(openPauseMenuButton, [self] {
        if (self) self->OpenPause();
    });
    for (const auto& button : {continueButton, continueButton2})
        Wire(button, [self] {
            if (self) self->Continue();
        });
    Wire(menuButton, [self] {
        if (self) self->GoToMenu();
    });
    Wire(settingsButton, [self] {
        if (self) SetShown(self->settings, true);
    });
    Wire(settingsButtonClose, [self] {
        if (self) SetShown(self->settings, false);
    });
}

void PauseState::OpenPause() {
    SetShown(gamePauseScreen, true);
    if (timeController) timeController->Pause();
}

void PauseState::Continue() {
    SetShown(gamePauseScreen, false);
    if (timeController) timeController->Resume();
}

void PauseState::GoToMenu() {
    // The time scale stays 0 until the menu sets it back to 1.
    if (sceneLoader) sceneLoader->Load("menu");
}

}  // namespace Quillomb::Game
