/*
 * Holds the shared part of tips triggered by an event: subclasses supply the subscription and call
 * OnEventHappened, which starts a delayed routine ending in ShowTutorialTip. tutorialShown mirrors
 * the stored flag and gates both the start and the end of that routine.
 */
#include "tutorial/TutorialTipAfterEvent.h"

#include "engine/storage/Settings.h"
#include "engine/ui/Selectables.h"
#include "play/GameTimeController.h"

void TutorialTipAfterEvent::Start() {
    if (tutorialTipPrefab)
        tutorialShown = world().Service<Engine::Settings>().GetInt(tutorialTipPrefab->name, 0) == 1;
    SubscribeToEvent();
}

void TutorialTipAfterEvent::OnDestroy() {
    UnsubscribeFromEvent();
}

void TutorialTipAfterEvent::OnEventHappened(float waitTime) {
    if (tutorialShown) return;
    // Each event before the tip appears starts its own routine, hence the second check after the
    // waits.
    StartRoutine(ShowAfter(waitTime));
}

Engine::Routine TutorialTipAfterEvent::ShowAfter(float waitTime) {
    co_await Engine::WaitForSeconds{waitTime};
    while (gameTimeController && gameTimeController->IsPaused())
        co_await Engine::NextFrame{};
    // A second event may have shown it meanwhile.
    if (!tutorialShown) ShowTutorialTip();
}

void TutorialTipAfterEvent::ShowTutorialTip() {
    if (!tutorialTipPrefab) return;
    Engine::World& w = world();
    if (gameTimeController && !gameTimeController->IsPaused()) gameTimeController->Pause();
    Engine::GameObject& tip =
        w.Instantiate(*tutorialTipPrefab, tipTransform ? &tipTransform->transform() : nullptr);
    tip.transform().SetAsLastSibling();
    tip.SetActive(true);
    shownTip = Engine::Ref<Engine::GameObject>(&tip);
    // The `true` includes inactive children in the search.
    if (auto* button = tip.GetComponentInChildren<Engine::Button>(true)) {
        // The listener captures references of its own and not `this`, so the button still works
        // once this component is gone.
        const Engine::Ref<Quillomb::Game::GameTimeController> time = gameTimeController;
        const Engine::Ref<Engine::GameObject> copy(&tip);
        button->onClick.AddListener([time, copy] {
            if (time && time->IsPaused()) time->Resume();
            if (copy) copy->world().Destroy(*copy);
        });
    }
    auto& settings = w.Service<Engine::Settings>();
    settings.SetInt(tutorialTipPrefab->name, 1);
    settings.Save();
    tutorialShown = true;
}
