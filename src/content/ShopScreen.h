#pragma once
// The upgrades shop window and the free prize: the HUD's "Shop" button opening the window of
// upgrade rows (made at run time from the row template), and the HUD's prize button with its
// prize window.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Content {

/// Makes the templates of one shop row and one level pip into `content` (once per World).
void MakeShopTemplates(World& world, SceneContent& content);

/// Builds the shop window under `canvas`, its open button and the prize button under `hud`,
/// and their controllers (waiting in `b`).
void BuildShopScreen(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                     Transform& hud, Game::GameTimeController& time);

}  // namespace Quillomb::Content
