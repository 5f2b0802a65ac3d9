#pragma once
// The settings screen's rows, built into a settings panel of the menu or the pause window:
// quality, language and sound (each a caption, a left arrow, the value and a right arrow), and
// the ad consent row under them.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// Builds the rows under `panel` (a stretched panel whose title and close button the scene
/// makes). Their components start when the panel is first shown.
void BuildSettingsScreen(SceneBuilder& b, Transform& panel);

}  // namespace Quillomb::Content
