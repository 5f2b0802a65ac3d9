#pragma once
// The on-screen controls of a touch screen: a joystick that appears where the thumb lands on the
// left part of the screen, and buttons for attack, jump and sprint on the right.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// Builds the controls as the first child of `canvas` (below every other screen, so that the
/// HUD's and the windows' buttons are hit first), hidden until the game is played by touch (see
/// ShowOnTouch). Returns the controls' root.
GameObject& BuildTouchControls(SceneBuilder& b, Transform& canvas);

}  // namespace Quillomb::Content
