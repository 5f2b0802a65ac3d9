/*
 * Shows an item-placing button while the player is inside the trigger and hides it on leaving;
 * other colliders are ignored, and an absent canvas makes both events do nothing.
 */
#include "quests/QuestOnTriggerActivateObject.h"

#include "quests/QuestCanvasInstantiate.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestOnTriggerActivateObject::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (auto* c = canvas.get()) c->ActivateCanvas(true);
}

void QuestOnTriggerActivateObject::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (auto* c = canvas.get()) c->ActivateCanvas(false);
}

}  // namespace Quillomb::Data::Levels
