/*
 * Puts the player's look on a family member's body, trying again each frame until a body has been
 * found.
 */
#include "customization/FamilyCustomization.h"

#include "customization/AnimalBody.h"
#include "customization/PlayerCustomization.h"
#include "engine/core/GameObject.h"
#include "family/ConsortFamily.h"
#include "progression/GameData.h"

namespace Quillomb::Menu::Customization {

void FamilyCustomization::Apply() {
    if (!gameObject().GetComponent<Family::ConsortFamily>()) return;
    const Data::GameData* hub = Data::GameData::Instance();
    if (!hub || !hub->customiztionData) return;
    if (auto* body = gameObject().GetComponent<AnimalBody>()) {
        PlayerCustomization::ApplyLook(*hub->customiztionData, *body);
        worn_ = true;
    }
}

void FamilyCustomization::Update() {
    // Later changes of look arrive through PlayerCustomization::SetCustomization, which calls
    // Apply again directly.
    if (!worn_) Apply();
}

}  // namespace Quillomb::Menu::Customization
