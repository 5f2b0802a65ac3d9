/*
 * Builds the entries from the character records and replaces them all on a refresh, so a changed
 * record is shown by new entries rather than by updating old ones. Open activates the root before
 * filling, because filling does nothing while IsOpen is false. It also enables the fitter, which
 * Close disables again; the fitter can re-lay the existing entries without a rebuild. The baby
 * rule and its refusal texts are kept here, while making the baby is passed on to the family
 * controller.
 */
#include "family/FamilyInfoController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "family/FamilyController.h"
#include "family/FamilyElement.h"
#include "family/FamilyMenuFitter.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::Family {

using Skills::SkillData;

void FamilyInfoController::Start() {
    if (familyMenuFitter) familyMenuFitter->SetEnabled(false);
    // The handlers hold a Ref and test it, so a click that comes after this component is gone does
    // nothing.
    const Engine::Ref<FamilyInfoController> self(this);
    if (openButton)
        openButton->onClick.AddListener([self] {
            if (self) self->Open();
        });
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
    if (Data::GameData* hub = Data::GameData::Instance()) {
        data = hub->skillData;
        saveData = hub->saveData;
    }
    familyElements.clear();
}

// A root that is active itself but sits under an inactive parent counts as closed.
bool FamilyInfoController::IsOpen() const {
    return familyGameobject && familyGameobject->activeInHierarchy();
}

void FamilyInfoController::Open() {
    if (familyGameobject) familyGameobject->SetActive(true);
    FillContainerWithData();
    if (time) time->Pause();
    if (textMessage) textMessage->Reset();
    if (familyMenuFitter) familyMenuFitter->SetEnabled(true);
    if (Engine::RectTransform* panel = rectFamily.get()) {
        // The panel starts at zero size and grows to full size in half a second; SetUpdate(true)
        // is there because the game has just been paused.
        panel->transform().SetLocalScale({0, 0, 0});
        world().Service<Engine::Tweens>().ScaleTo(panel->transform(), 1.0f, 0.5f).SetUpdate(true);
    }
}

void FamilyInfoController::Close() {
    if (familyMenuFitter) familyMenuFitter->SetEnabled(false);
    if (familyGameobject) familyGameobject->SetActive(false);
    if (time) time->Resume();
}

void FamilyInfoController::Save() {
    if (saveData) saveData->Save();
}

void FamilyInfoController::FillContainerWithData() {
    if (!IsOpen()) return;
    // An entry may already be gone, so each Ref is checked; the list is cleared even when there is
    // no data to refill it.
    for (auto& entry : familyElements)
        if (Engine::GameObject* go = entry.get()) world().Destroy(*go);
    familyElements.clear();
    if (!data || !familyElementPrefab) return;
    const std::optional<bool> portrait =
        familyMenuFitter ? familyMenuFitter->IsInPortraitMode() : std::optional<bool>{};
    // A copy: a record added by a handler while the entries are built waits for the next one.
    std::vector<SkillData::CharacterPtr> records(data->characters.begin(), data->characters.end());
    int index = 0;
    for (const auto& record : records) {
        Engine::GameObject& go = world().Instantiate(*familyElementPrefab, container.get());
        go.name = "Entry" + std::to_string(index + 1);
        go.SetActive(true);
        familyElements.emplace_back(&go);
        if (auto* element = go.GetComponent<FamilyElement>()) {
            // Place and count must be set before Setup, since the layout it applies depends on
            // them.
            element->index = index;
            element->count = static_cast<int>(records.size());
            element->Setup(*this, record, portrait);
        }
        ++index;
    }
}

void FamilyInfoController::FitElementsToPortrait() {
    if (!IsOpen()) return;
    for (auto& entry : familyElements)
        if (Engine::GameObject* go = entry.get())
            if (auto* element = go->GetComponent<FamilyElement>()) element->FitToPortrait();
}

void FamilyInfoController::FitElementsToLandscape() {
    if (!IsOpen()) return;
    for (auto& entry : familyElements)
        if (Engine::GameObject* go = entry.get())
            if (auto* element = go->GetComponent<FamilyElement>()) element->FitToLandscape();
}

void FamilyInfoController::MakeBaby() {
    if (familyController) familyController->MakeBaby();
}

// The first baby needs level 3 and the second level 6; with two or more, no level is enough. One
// baby at level 5 is refused, at level 6 allowed.
bool FamilyInfoController::BabyAllowed(int childCount, int playerLvl) {
    return (childCount == 0 && playerLvl >= 3) || (childCount == 1 && playerLvl >= 6);
}

std::string FamilyInfoController::BabyRefusal(int childCount, int playerLvl) const {
    if (BabyAllowed(childCount, playerLvl)) return {};
    const Engine::TextService& texts = world().Service<Engine::TextService>();
    const auto player = data ? data->GetPlayerStats() : nullptr;
    const std::string name = player ? player->name : std::string();
    // Allowed cases have already returned, so no babies here means a level below 3, and one baby a
    // level below 6.
    if (childCount == 0) return name + " " + texts.Get("familyMustBeAtLvl3");
    if (childCount == 1) return name + " " + texts.Get("familyMustBeAtLvl6");
    if (childCount == 2) return texts.Get("familyCantHaveChildrenNow");
    return texts.Get("familyCantHaveMoreChildren");
}

void FamilyInfoController::ErrorMakingBaby(int childCount, int playerLvl) {
    const std::string text = BabyRefusal(childCount, playerLvl);
    // An empty text means a baby is allowed and leaves the current message alone. The real-time
    // fade is needed because opening the screen pauses the game.
    if (textMessage && !text.empty()) textMessage->WriteRealtime(text);
}

void FamilyInfoController::ErrorChangingName(const SkillData::CharacterPtr& /*character*/,
                                             const std::string& /*name*/,
                                             const std::string& errMessage) {
    if (textMessage) textMessage->WriteRealtime(errMessage);
}

}  // namespace Quillomb::Family
