/*
 * Switches a giver between available and idle, and answers the player's entry with an offer and a
 * turn of the body. Being idle affects the trigger, marker and glows only; the controller hides
 * the whole object separately.
 */
#include "quests/QuestGiver.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "quests/QuestController.h"

namespace Quillomb::Data::Levels {

void QuestGiver::Start() {
    SetActive(true);
    if (Game::GameState* hub = Game::GameState::instance()) questController = hub->questController;
}

void QuestGiver::ChangeActiveStatus(bool status) {
    if (questGiverTrigger) questGiverTrigger->SetEnabled(status);
    if (billBoard) billBoard->SetActive(status);
    if (glowFxParticles) glowFxParticles->SetActive(status);
    if (glowFxParticles2) glowFxParticles2->SetActive(status);
}

void QuestGiver::OnTriggerEnter(Engine::Collider& other) {
    if (other.gameObject().tag.find(PLAYER_TAG) == std::string::npos) return;
    // Comes before the turn, so the offer's picture shows the giver as it stood when the player
    // arrived.
    if (QuestController* controller = questController.get())
        controller->PlayerNearQuestGiver(*this);
    Engine::Transform* body = giverGuyTransform.get();
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!body || !player) return;
    const Engine::Vector3 to = player->transform().position() - body->position();
    // Straight above or below there is no horizontal direction, so the giver keeps its facing.
    if (to.x == 0 && to.z == 0) return;
    // Only the turn about the vertical: the giver stays upright.
    const float yaw = std::atan2(to.x, to.z) * 57.29578f;
    // Yaw is measured from +z toward +x: a player due +z gives 0 degrees, one due +x gives 90.
    body->SetRotation(Engine::Quaternion::Euler(0, yaw, 0));
}

}  // namespace Quillomb::Data::Levels
