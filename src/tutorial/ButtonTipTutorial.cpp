/*
 * Shows a tip on the first eligible press and records that in the settings, so later presses and
 * later runs skip it.
 */
#include "tutorial/ButtonTipTutorial.h"

#include "engine/storage/Settings.h"
#include "progression/GameData.h"

void ButtonTipTutorial::Start() {
    tutorialShown = world().Service<Engine::Settings>().GetInt(tutorialKey, 0) == 1;
}

void ButtonTipTutorial::OnPointerDown(const Engine::PointerEventData& /*data*/) {
    OnPointerDown();
}

void ButtonTipTutorial::OnPointerDown() {
    if (tutorialShown) return;
    Quillomb::Data::GameData* data = Quillomb::Data::GameData::Instance();
    // Returning here leaves the tip unrecorded, so a press after showTutorial is cleared can still
    // show it.
    if (!data || !data->customiztionData || data->customiztionData->showTutorial) return;
    ShowTutorialTip();
}

void ButtonTipTutorial::ShowTutorialTip() {
    if (!tutorialTipPrefab) return;
    Engine::World& w = world();
    Engine::GameObject& tip =
        w.Instantiate(*tutorialTipPrefab, tipTransform ? &tipTransform->transform() : nullptr);
    tip.SetActive(true);
    w.Destroy(tip, tutorialTipDuration);
    auto& settings = w.Service<Engine::Settings>();
    settings.SetInt(tutorialKey, 1);
    settings.Save();
    // Set only once a tip was made; without a prefab nothing is recorded.
    tutorialShown = true;
}
