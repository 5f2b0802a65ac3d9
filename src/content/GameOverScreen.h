#pragma once
// The game-over screen: a dimmed panel with its title, the summary of the play (what ended it,
// the time survived, the kills, the score and the best score) and the menu and restart buttons.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameOverState;
}

namespace Quillomb::Content {

struct GameOverScreenObjects {
    GameObject* screen = nullptr;
    Engine::Button* menuButton = nullptr;
    Engine::Button* restartButton = nullptr;
    Engine::Text *causeText = nullptr, *timeText = nullptr, *killsText = nullptr,
                 *scoreText = nullptr, *bestScoreText = nullptr;

    /// Hands the screen, its buttons and its summary lines to `state`.
    void Wire(Game::GameOverState& state) const;
};

/// Builds the screen under `canvas` (shown, for the GameOverState to hide).
GameOverScreenObjects BuildGameOverScreen(SceneBuilder& b, Transform& canvas);

}  // namespace Quillomb::Content
