/*
 * Refills the player's energy on entry, shows a popup, plays a sound and then deactivates its own
 * object, which uses up the refill. If there is no GameState or player, the handler returns before
 * that and the refill stays available.
 */
#include "quests/RestoreEnergy.h"

#include "engine/i18n/TextService.h"
#include "hud/PopupController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void RestoreEnergy::Start() {
    popup = world().FindObjectOfType<Game::PopupController>();
}

void RestoreEnergy::OnTriggerEnter(Engine::Collider& other) {
    if (!TagContains(other, PLAYER_TAG)) return;
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return;
    player->SetEnergy(player->maxEnergy);
    // The popup is optional: without a controller the refill and sound still happen.
    if (auto* p = popup.get())
        p->Show(player->transform().position() + player->transform().forward() * 4.0f,
                world().Service<Engine::TextService>().Get("energyFill"), Engine::Color(0, 1, 1, 1),
                2, 0.7f);
    PlayQuestSound("chpok");
    gameObject().SetActive(false);
}

}  // namespace Quillomb::Data::Levels
