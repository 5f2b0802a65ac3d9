#pragma once
// The settings' controls and access panels, and the gamepad's part in a scene.
//
// Under a settings panel: a row of two buttons, "Controls" and "Access", each opening a panel
// over the settings: the controls list (every action, its key, "Reset") and the access rows
// (colours, text size, sprint, rumble). Each closes with its "CloseButton" (and the back key).

#include <array>

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class Player;
}

namespace Quillomb::Content {

/// The two buttons at height `y` of `settingsPanel`, and the panels they open.
void BuildControlsScreens(SceneBuilder& b, Transform& settingsPanel, float y);

/// The gamepad's notices and focus (the scene's back key takes B and Start); `pauseButton` (may
/// be null) is pressed when the pad in use goes away during play. `menu`: a scene without play.
void BuildPadControls(SceneBuilder& b, Engine::Button* pauseButton, bool menu);

/// The keys of the play's on-screen buttons (eat, take, map: in this order, any may be null)
/// and the pad's rumble on `player`'s bites and on kills.
void BuildShortcuts(World& world, std::array<Engine::Button*, 3> buttons,
                    Quillomb::Game::Player* player);

}  // namespace Quillomb::Content
