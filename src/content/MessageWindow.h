#pragma once
// The game message window: a transparent, click-through root that stays on while the tutorial
// runs, and the message itself (a dimmed full-screen backdrop that blocks the game, with a box
// in the upper part of the screen with a main text, a short line, a continue button and the
// tutorial's skip button). A hint (GameMessage::ShowHint) shows the box alone over the running
// game. Elements the tutorial lifts go into the root above the message.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameMessage;
class GameTimeController;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

struct MessageWindowObjects {
    Game::GameMessage* message = nullptr;
    /// The tutorial's skip button in the message box, hidden until a tutorial runs.
    Engine::Button* skip = nullptr;
};

/// Builds the window under `canvas` (closed) and its GameMessage on an object kept inactive
/// until `b.Activate()`.
MessageWindowObjects BuildMessageWindow(SceneBuilder& b, Transform& canvas,
                                        Game::GameTimeController& time);

}  // namespace Quillomb::Content
