#pragma once
// The family screen: a panel over the game with one entry per character (built from an entry
// template), a message line and a close button.

#include "content/SceneBuilder.h"

namespace Quillomb::Family {
class FamilyInfoController;
}
namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Content {

/// Builds the screen under `canvas` (closed) and its controller, opened by `openButton`.
/// The controller's object stays inactive until `b.Activate()`.
Family::FamilyInfoController& BuildFamilyScreen(SceneBuilder& b, Transform& canvas,
                                                Engine::Button& openButton,
                                                Game::GameTimeController* time);

}  // namespace Quillomb::Content
