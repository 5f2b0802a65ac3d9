/*
 * Adds the menu components to waiting objects and links them to panels and buttons that the caller
 * has already built, so no component wakes before its references are set.
 */
#include "content/Navigation.h"

#include "menu/BackButtonNavigationElement.h"
#include "menu/BackKey.h"
#include "menu/NavigationController.h"

namespace Quillomb::Content {

void BuildMenuNavigation(SceneBuilder& b, Transform& canvas, GameObject& mainMenu,
                         GameObject& settingsPanel, Engine::Button& openSettings,
                         Engine::Button& closeSettings) {
    // The start element gets no open or back button here; the controller reaches it through
    // `startElement`.
    auto& start = b.Waiting("MainMenuNavigation").AddComponent<Menu::NavigationElement>();
    start.element = mainMenu;
    start.closeAllOtherWindows = true;
    auto& settings =
        b.Waiting("SettingsNavigation").AddComponent<Menu::BackButtonNavigationElement>();
    settings.element = settingsPanel;
    settings.closeAllOtherWindows = true;
    settings.openButtons.emplace_back(&openSettings);
    settings.backButton = &closeSettings;
    // Made last, so that it finds every element awake.
    auto& controller = b.Waiting("NavigationController").AddComponent<Menu::NavigationController>();
    controller.startElement = &start;
    // `pauseButton` stays unset in this scene; BuildBackKey() below sets it for the other one.
    b.Waiting("BackKey").AddComponent<Menu::BackKey>().canvas = &canvas;
}

void BuildBackKey(SceneBuilder& b, Transform& canvas, Engine::Button& pauseButton) {
    auto& key = b.Waiting("BackKey").AddComponent<Menu::BackKey>();
    key.canvas = &canvas;
    key.pauseButton = &pauseButton;
}

}  // namespace Quillomb::Content
