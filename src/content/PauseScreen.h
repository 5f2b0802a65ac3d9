#pragma once
// The pause screen: a window over the dimmed game with its title, Continue, Settings and Menu,
// and a Close in the window's own corner (clear of the HUD's buttons under the dim); the
// settings panel that opens over it.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

struct PauseScreenObjects {
    Engine::Ref<GameObject> screen, settingsPanel;
    Engine::Ref<Engine::Button> continueButton, closeButton, settingsButton, menuButton,
        settingsClose;
};

/// Builds the screen under `canvas`, shown (the pause state hides it on creation).
PauseScreenObjects BuildPauseScreen(SceneBuilder& b, Transform& canvas);

}  // namespace Quillomb::Content
