#include "play/PauseState.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "play/GameTimeController.h"
#include "play/SceneLoader.h"

namespace Quillomb::Game {

namespace {
void Wire(const Engine::Ref<Engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
}
void Show(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}
}  // namespace

void PauseState::Awake() {
    Show(gamePauseScreen, false);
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
        if (self) Show(self->settings, true);
    });
    Wire(settingsButtonClose, [self] {
        if (self) Show(self->settings, false);
    });
}

void PauseState::Update() {
    if (!world().Service<Engine::Input>().GetKeyDown(Engine::Key::Escape)) return;
    if (gamePauseScreen && gamePauseScreen->activeSelf()) {
        if (settings && settings->activeSelf())
            Show(settings, false);
        else
            Continue();
        return;
    }
    // Only while the game runs: another window that holds the time keeps Escape to itself, and
    // the pause button's own state (hidden, not interactable) says whether pausing is offered.
    if (world().time().timeScale() == 0) return;
    if (openPauseMenuButton) openPauseMenuButton->Click();
}

void PauseState::OpenPause() {
    Show(gamePauseScreen, true);
    if (timeController) timeController->Pause();
}

void PauseState::Continue() {
    Show(gamePauseScreen, false);
    if (timeController) timeController->Resume();
}

void PauseState::GoToMenu() {
    // The time scale stays 0 until the menu sets it back to 1.
    if (sceneLoader) sceneLoader->Load("menu");
}

}  // namespace Quillomb::Game
