/*
 * Switches an object on or off by the engine's quality level, once at start and again on each
 * QualityChanged until it is destroyed.
 */
#include "settings/QualityEnableDisableObject.h"

#include "engine/render/QualitySettings.h"
#include "settings/GraphicSettingsController.h"

using Quillomb::Menu::Settings::GraphicSettingsController;

void QualityEnableDisableObject::Start() {
    GraphicSettingsController::QualityChanged.Add(this,
                                                  &QualityEnableDisableObject::ChangeObjectState);
    subscribed_ = true;
    // The event reports only later changes, so the level already in force is applied here.
    ChangeObjectState();
}

void QualityEnableDisableObject::OnDestroy() {
    if (subscribed_)
        GraphicSettingsController::QualityChanged.Remove(
            this, &QualityEnableDisableObject::ChangeObjectState);
    subscribed_ = false;
}

void QualityEnableDisableObject::ChangeObjectState() {
    if (!enableDisableObject) return;
    const int level = world().Service<Engine::QualitySettings>().GetQualityLevel();
    // Each flag sets a lowest level: with only enableForMiddle, level 0 hides the object and
    // levels 1 and 2 show it.
    const bool active =
        enableForLow || (level >= 1 && enableForMiddle) || (level >= 2 && enableForHigh);
    enableDisableObject->SetActive(active);
}
