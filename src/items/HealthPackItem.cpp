/*
 * Applies a health pack's effect: a green floating text, health through GameState, and the "coin"
 * sound with varied volume and pitch.
 */
#include "items/HealthPackItem.h"

#include "engine/core/World.h"
#include "hud/PopupController.h"
#include "items/ItemController.h"
#include "play/GameState.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

void HealthPackItem::Interract() {
    if (ItemController* c = itemController.get())
        if (PopupController* popup = c->popup.get())
            popup->Show(transform().position(), HEALTH_STR, Engine::Color(0, 1, 0, 1), 2, 0);
    // The amount is written apart from HEALTH_STR, so the two must be changed together.
    if (GameState* game = GameState::instance()) game->AddHealth(10);
    Engine::Random& random = world().random();
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play("coin", volume, pitch);
}

}  // namespace Quillomb::Game
