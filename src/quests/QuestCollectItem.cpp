/*
 * Turns the player's touch into one reported item, then deactivates the object.
 */
#include "quests/QuestCollectItem.h"

#include "hud/PopupController.h"
#include "play/GameState.h"
#include "quests/IArrowTarget.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestCollectItem::Start() {
    popupController = world().FindObjectOfType<Game::PopupController>();
}

void QuestCollectItem::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    ReportItem(*this, itemName, soundOnCollect, popupColor, popupController.get());
    // Comes last, since ReportItem still reads this object's position and its arrow target.
    gameObject().SetActive(false);
}

}  // namespace Quillomb::Data::Levels
