/*
 * Reacts to the hub's Dead event by pausing time and showing the screen, then leaves for another
 * scene when a button is clicked. Awake connects the buttons and the event, and OnDisable drops
 * the event subscription.
 */
#include "play/GameOverState.h"

#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "play/SceneLoader.h"

namespace Quillomb::Game {

void GameOverState::Awake() {
    if (gameOverScreen) gameOverScreen->SetActive(false);
    active = false;
    Engine::Ref<GameOverState> self(this);
    if (menuButton)
        menuButton->onClick.AddListener([self] {
            if (self) self->LeaveTo("menu");
        });
    if (restartButton)
        restartButton->onClick.AddListener([self] {
            if (self) self->LeaveTo("game");
        });
    if (game) {
        game->Dead.Add(this, &GameOverState::OnDead);
        // Keeps the hub actually subscribed to, so OnDisable removes the handler from that one
        // even if `game` has changed since.
        subscribed_ = game;
    }
}

void GameOverState::OnDisable() {
    if (subscribed_) subscribed_->Dead.Remove(this, &GameOverState::OnDead);
    subscribed_.Reset();
}

void GameOverState::OnDead() {
    if (gameTime) gameTime->Pause();
    if (active) return;
    if (gameOverScreen) gameOverScreen->SetActive(true);
    active = true;
}

void GameOverState::LeaveTo(const char* sceneName) {
    // The follow-up may run frames later (after the ad): it holds handles, not this component.
    auto follow = [time = gameTime, loader = sceneLoader, scene = std::string(sceneName)] {
        // Undoes the pause from OnDead before the next scene is loaded.
        if (time) time->Resume();
        if (loader) loader->Load(scene);
    };
    if (game)
        game->ShowInterstitialWithCallback(follow, "");
    else
        follow();
}

}  // namespace Quillomb::Game
