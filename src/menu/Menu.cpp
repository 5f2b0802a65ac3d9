/*
 * Wires the main menu's buttons on start: clicks load the game scene, show or hide the settings
 * object, or quit, and a button left unset is skipped.
 */
#include "menu/Menu.h"

#include "engine/app/Application.h"
#include "play/SceneLoader.h"

namespace Quillomb::Menu {

void Menu::Start() {
    // The pause screen leaves time stopped when it comes back here.
    world().time().SetTimeScale(1);
    // The listeners capture this Ref and test it at click time, since clicks come long after Start
    // has returned.
    Engine::Ref<Menu> self(this);
    if (playButton)
        playButton->onClick.AddListener([self] {
            if (self && self->loader) self->loader->Load("game");
        });
    if (settings)
        settings->onClick.AddListener([self] {
            if (self && self->settingsObject) self->settingsObject->SetActive(true);
        });
    if (closeSettings)
        closeSettings->onClick.AddListener([self] {
            if (self && self->settingsObject) self->settingsObject->SetActive(false);
        });
    if (Engine::Button* quit = quitButton.get()) {
        auto& app = world().Service<Engine::Application>();
        const bool desktop =
            !app.isMobilePlatform() && app.platform() != Engine::RuntimePlatform::WebGL;
        quit->gameObject().SetActive(desktop);
        quit->onClick.AddListener([self] {
            if (self) self->world().Service<Engine::Application>().Quit();
        });
    }
}

}  // namespace Quillomb::Menu
