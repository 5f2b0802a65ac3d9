/*
 * Scans the world for the windows that interrupt a scripted run and presses the button that leads
 * back into play. Both functions act through live button clicks and report whether they did
 * something, so a caller can repeat them frame after frame. Each restart raises the caller's
 * counter just before the click or scene load that causes it.
 */
#include "autoplay/PlayWindows.h"

#include "autoplay/UiChecks.h"
#include "engine/core/World.h"
#include "hud/GameMessage.h"
#include "play/GameOverState.h"
#include "play/PauseState.h"

namespace Quillomb::Autoplay {

bool CloseWindowOverPlay(Engine::World& world, int& restarts) {
    for (Game::GameMessage* message : world.FindObjectsOfType<Game::GameMessage>())
        if (message->window && message->window->activeInHierarchy() &&
            Pressable(message->closeButton)) {
            message->closeButton->Click();
            return true;
        }
    // Messages come first, then game over, then pause. One press ends the call, so stacked windows
    // take one call each.
    for (Game::GameOverState* over : world.FindObjectsOfType<Game::GameOverState>())
        if (over->IsActive() && Pressable(over->restartButton)) {
            ++restarts;
            over->restartButton->Click();
            return true;
        }
    for (Game::PauseState* pause : world.FindObjectsOfType<Game::PauseState>())
        if (pause->gamePauseScreen && pause->gamePauseScreen->activeInHierarchy() &&
            Pressable(pause->continueButton)) {
            pause->continueButton->Click();
            return true;
        }
    return false;
}

bool RestartAfterDeath(Engine::World& world, float deadSeconds, float restartDelay,
                       float deadTimeout, int& restarts) {
    auto* gameOver = world.FindObjectOfType<Game::GameOverState>();
    if (gameOver && gameOver->IsActive()) {
        if (deadSeconds < restartDelay || !Pressable(gameOver->restartButton)) return false;
        ++restarts;
        gameOver->restartButton->Click();
        return true;
    }
    // Reached only while no game-over state is active, so the reload never competes with its
    // Restart button.
    if (deadSeconds < deadTimeout) return false;
    ++restarts;
    world.scenes().LoadScene("game");
    return true;
}

}  // namespace Quillomb::Autoplay
