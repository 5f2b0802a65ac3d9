/*
 * Shared by the quest items and triggers: tag tests that decide whether a collider matters, and
 * the chain that follows a taken item, from arrow to popup, hub and sound. A missing popup, hub or
 * sound controller skips just its own step.
 */
#include "quests/QuestContentSteps.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "hud/PopupController.h"
#include "play/GameState.h"
#include "quests/IArrowTarget.h"
#include "settings/SoundController.h"

namespace Quillomb::Data::Levels {

bool TagContains(const Engine::Collider& other, std::string_view word) {
    // A case-sensitive substring test: "Player" also matches a tag such as "PlayerBody", and an
    // empty word matches any tag.
    return other.gameObject().tag.find(word) != std::string::npos;
}

bool IsPlayer(const Engine::Collider& other) {
    return TagContains(other, "Player");
}

void PlayQuestSound(const std::string& sound) {
    if (sound.empty()) return;
    if (auto* controller = Sound::SoundController::Instance()) controller->Play(sound, 1, 1);
}

void ReportItem(Engine::Component& item, const std::string& itemName, const std::string& sound,
                Engine::Color color, Game::PopupController* popup) {
    if (auto* target = item.gameObject().GetComponent<IArrowTarget>()) target->SetIsActive(false);
    if (popup) popup->Show(item.transform().position(), "+1", color, 2, 0);
    if (Game::GameState* hub = Game::GameState::instance()) hub->GotItem(itemName);
    PlayQuestSound(sound);
}

}  // namespace Quillomb::Data::Levels
