#pragma once
// The menu navigation and the back key of the two scenes.
//
// Menu scene: the main menu is the start element (exclusive), the settings panel an exclusive
// element with a back button; the back key goes back through the history.
// Game scene: the back key closes the window on top (see Menu::BackKey), else pauses.
//
// A screen of its own with a way back: put it under the canvas as a panel (an Image on its root)
// and name its closing button "CloseButton" (or "BackButton"); for the navigation history, give
// it a Menu::NavigationElement (or BackButtonNavigationElement) on an object that stays active,
// made before BuildMenuNavigation().

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// The navigation of the menu scene over `canvas` (waiting for b.Activate()).
void BuildMenuNavigation(SceneBuilder& b, Transform& canvas, GameObject& mainMenu,
                         GameObject& settingsPanel, Engine::Button& openSettings,
                         Engine::Button& closeSettings);

/// The back key of the game scene over `canvas`, pressing `pauseButton` when no window is open.
void BuildBackKey(SceneBuilder& b, Transform& canvas, Engine::Button& pauseButton);

}  // namespace Quillomb::Content
