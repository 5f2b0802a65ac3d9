/*
 * Reacts once to a collider tagged as a destroyer: it reports the item, gives it a rigid body and
 * an impulse, and starts a timer that hides it. The destroyed flag is what keeps later touches
 * from counting again or adding a second body.
 */
#include "quests/QuestDestroyItem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "hud/PopupController.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestDestroyItem::Start() {
    popupController = world().FindObjectOfType<Game::PopupController>();
    destroyed = false;
}

void QuestDestroyItem::OnTriggerEnter(Engine::Collider& other) {
    if (destroyed || !TagContains(other, "Destroyer")) return;
    ReportItem(*this, itemName, soundOnCollect, popupColor, popupController.get());
    auto& body = gameObject().AddComponent<Engine::Rigidbody>();
    // With the item at the origin and the destroyer at (0, 0, 1), this is (0, 2, 1); normalised
    // and times 20, the impulse is about (0, 17.9, 8.9), mostly upward.
    const Engine::Vector3 towards =
        other.transform().position() + Engine::Vector3::up() * 2.0f - transform().position();
    // A zero vector has no direction to normalise, so the item then gets no push.
    if (towards.magnitude() > 0)
        body.AddForce(towards.normalized() * kPush, Engine::ForceMode::Impulse);
    destroyed = true;
    StartRoutine(HideLater());
}

Engine::Routine QuestDestroyItem::HideLater() {
    co_await Engine::WaitForSeconds{3.0f};
    if (gameObject().GetComponent<Engine::Rigidbody>()) gameObject().SetActive(false);
}

}  // namespace Quillomb::Data::Levels
