/*
 * Restores the overlay's stored visibility at start, then flips, applies and saves it on H
 * presses, with hideGUI carrying the state between the two; true means shown.
 */
#include "menu/WebGLGUI.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/storage/Settings.h"

bool WebGLGUI::RunsHere(Engine::World& world) {
    const auto& app = world.Service<Engine::Application>();
    return app.platform() == Engine::RuntimePlatform::WebGL && !app.isMobilePlatform();
}

void WebGLGUI::Start() {
    if (!RunsHere(world())) {
        gameObject().SetActive(false);
        return;
    }
    hideGUI = world().Service<Engine::Settings>().GetInt(kSettingKey, 1) == 1;
    Show();
}

void WebGLGUI::Update() {
    if (!world().Service<Engine::Input>().GetKeyDown(Engine::Key::H)) return;
    // A press while the time scale is zero is dropped, not remembered for later.
    if (world().time().timeScale() <= 0) return;
    hideGUI = !hideGUI;
    Show();
    auto& settings = world().Service<Engine::Settings>();
    settings.SetInt(kSettingKey, hideGUI ? 1 : 0);
    settings.Save();
}

void WebGLGUI::Show() {
    if (webGLGUI) webGLGUI->SetActive(hideGUI);
}
