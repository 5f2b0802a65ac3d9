#pragma once
// What lays the game's screens out anew between portrait and landscape, and the screens that
// run only in the browser:
//  - the HUD's fitter (the left column under a "LeftHUD" container, the level text, the bonus
//    offer), the quest offer's fitter (the offer window regrouped into a picture container and
//    a description container), and the main camera's drawing distances (its field of view is
//    the camera rig's: CameraFitter is for the customization menu's model camera);
//  - the fixed-size windows scaled down to fit a narrow screen;
//  - the keyboard help overlay (desktop browsers) and the rotation prompt (browsers on a touch
//    screen), each present in every build and switched off on its first frame where it does not
//    run.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// The game scene's fitters and browser screens; call before b.Activate(), once the HUD, the
/// quest screens and the camera object "GameCamera" exist.
void BuildGameFitting(SceneBuilder& b, Transform& canvas, Transform& hud);

/// Keeps every window of a fixed size (a fixed-size child of a panel under `canvas`), and every
/// row of an overlay too large for a phone held upright (wider or higher than 1080 units),
/// inside the screen (Menu::FitInsideScreen).
void FitWindowsInsideScreen(Transform& canvas);

/// The browser screens of a scene (the help overlay with `withHelp`, the rotation prompt)
/// under `canvas`; call before b.Activate().
void BuildBrowserScreens(SceneBuilder& b, Transform& canvas, bool withHelp);

}  // namespace Quillomb::Content
