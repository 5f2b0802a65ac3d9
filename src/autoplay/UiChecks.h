#pragma once
// What the scripted players check before they use the UI, as a person looks before pressing.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectables.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"

namespace Quillomb::Autoplay {

/// The button exists, is active and enabled, and takes presses.
inline bool Pressable(const Engine::Ref<Engine::Button>& button) {
    return button && button->IsActive() && button->IsInteractable();
}

/// Presses the button when it is pressable; whether it did.
inline bool Click(const Engine::Ref<Engine::Button>& button) {
    if (!Pressable(button)) return false;
    button->Click();
    return true;
}

/// The coins the HUD shows.
inline int Coins() {
    const Data::GameData* hub = Data::GameData::Instance();
    return hub && hub->moneyData ? hub->moneyData->Money() : 0;
}

/// The window (or any object) exists and is shown.
inline bool Shown(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace Quillomb::Autoplay
