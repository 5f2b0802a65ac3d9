/*
 * Turns the hub's BotKill and the player's HealthChanged into pad rumble, subscribing in Start and
 * unsubscribing in OnDestroy. The rumble setting is asked at each event.
 */
#include "play/PadRumble.h"

#include "engine/input/Input.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "settings/AccessSettings.h"

namespace Quillomb::Game {

void PadRumble::Start() {
    if (GameState* state = GameState::instance()) {
        kill_ = state->BotKill.Add([this](const std::string& name) { Kill(name); });
        // Kept so OnDestroy removes the listener from this hub, even if instance() has changed
        // since.
        state_ = state;
    }
    if (Player* p = player.get()) {
        lastHealth_ = p->Health();
        health_ = p->HealthChanged.Add([this] { HealthChanged(); });
    }
}

void PadRumble::OnDestroy() {
    if (GameState* state = state_.get()) state->BotKill.Remove(kill_);
    if (Player* p = player.get()) p->HealthChanged.Remove(health_);
}

void PadRumble::Kill(const std::string&) {
    if (Menu::Settings::AccessSettings::RumbleOn(world()))
        world().Service<Engine::Input>().Rumble(0.9f, 0.9f, 0.35f);
}

void PadRumble::HealthChanged() {
    Player* p = player.get();
    if (!p) return;
    const float now = p->Health();
    const bool bitten = now < lastHealth_;
    // Stored on healing too: after 50 to 40 to 45, a drop to 42 still counts as a bite.
    lastHealth_ = now;
    if (bitten && Menu::Settings::AccessSettings::RumbleOn(world()))
        world().Service<Engine::Input>().Rumble(0.6f, 0.3f, 0.2f);
}

}  // namespace Quillomb::Game
