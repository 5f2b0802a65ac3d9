/*
 * Creates the family's records and brings them into the scene. A candidate reports itself through
 * ActivateButtonMakeFamily, and a click on the button runs MakeFamily, which has AddConsort write
 * the record and then converts the remembered candidate. MakeBaby draws a gender, writes a record
 * and passes it to the FamilySpawner. Both kinds of record get their name from FindName, and both
 * are saved before anything is placed in the scene.
 */
#include "family/FamilyController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Selectables.h"
#include "family/Consort.h"
#include "family/FamilySpawner.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameState.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::Family {

using Skills::SkillData;

namespace {
// Draws past this many without a free name fall back to the first free text in list order.
constexpr int kNameDraws = 200;
}  // namespace

FamilyController::FamilyController() {
    for (std::size_t i = 0; i < femaleNames.size(); ++i) {
        // Keys count from 1 while the array counts from 0: they run from "female1" to "female20",
        // and likewise for "male".
        femaleNames[i] = "female" + std::to_string(i + 1);
        maleNames[i] = "male" + std::to_string(i + 1);
    }
}

void FamilyController::Start() {
    if (Data::GameData* data = Data::GameData::Instance()) {
        skillData = data->skillData;
        saveData = data->saveData;
    }
    // The listener holds a Ref and tests it, so a click that comes after this component is gone
    // does nothing.
    Engine::Ref<FamilyController> self(this);
    if (makeFamily)
        makeFamily->onClick.AddListener([self] {
            if (self) self->MakeFamily();
        });
}

void FamilyController::Save() {
    if (saveData) saveData->Save();
}

void FamilyController::ActivateButtonMakeFamily(bool v, Consort* consort) {
    // A null `consort` leaves the remembered candidate alone. MakeFamily depends on this:
    // AddConsort hides the button with nullptr, and the candidate is still needed afterwards.
    if (consort) probableConsort = consort;
    if (makeFamily) makeFamily->gameObject().SetActive(v);
}

void FamilyController::MakeFamily() {
    SkillData::CharacterPtr consort = AddConsort();
    // No record means that there is a consort already or no skill data; then neither the message
    // nor the conversion nor the event follows.
    if (consort) {
        if (message)
            message->WriteRealtime(world().Service<Engine::TextService>().Get("successMakeFamily"));
        // A candidate its spawner took back is parked in the pool: the consort is placed at the
        // next start instead.
        if (Consort* candidate = probableConsort.get();
            candidate && candidate->isActiveAndEnabled())
            candidate->MakeFamilyConsort(consort);
        if (Game::GameState* hub = Game::GameState::instance()) hub->CallFamilyMade();
    }
    Save();
}

SkillData::CharacterPtr FamilyController::AddConsort() {
    ActivateButtonMakeFamily(false, nullptr);
    // This check keeps the family to one consort, even if the button is clicked again.
    if (!skillData || !skillData->HasNoCosort()) return nullptr;
    const SkillData::CharacterPtr player = skillData->GetPlayerStats();
    // The consort gets the gender opposite to the player's; without a player record the player
    // counts as male and the consort is female.
    const SkillData::Gender playerGender = player ? player->gender : SkillData::Gender::Male;
    const SkillData::Gender gender = playerGender == SkillData::Gender::Male
                                         ? SkillData::Gender::Female
                                         : SkillData::Gender::Male;
    auto record = std::make_shared<SkillData::CharacterSkills>(
        FindName(gender), 0, 0, 0, 0, 1, 0, SkillData::CharType::Consort, gender);
    skillData->characters.Add(record);
    Save();
    return record;
}

void FamilyController::MakeBaby() {
    if (!skillData) return;
    const SkillData::Gender gender =
        world().random().value() <= 0.5f ? SkillData::Gender::Female : SkillData::Gender::Male;
    auto record = std::make_shared<SkillData::CharacterSkills>(FindName(gender), 0, 0, 0, 0, 1, 0,
                                                               SkillData::CharType::Baby, gender);
    skillData->characters.Add(record);
    Save();
    if (familySpawner) familySpawner->SpawnBaby(record);
    Save();
}

std::string FamilyController::FindName(SkillData::Gender gender) {
    const auto& keys = gender == SkillData::Gender::Female ? femaleNames : maleNames;
    const Engine::TextService& texts = world().Service<Engine::TextService>();
    const auto taken = [this](const std::string& name) {
        // Without skill data there are no records to compare with, so the first draw is accepted.
        if (!skillData) return false;
        auto& list = skillData->characters;
        return std::any_of(list.begin(), list.end(),
                           [&](const SkillData::CharacterPtr& c) { return c && c->name == name; });
    };
    // Drawing again on a clash keeps the choice random while free names remain; the cap bounds the
    // loop when few or none do.
    for (int draw = 0; draw < kNameDraws; ++draw) {
        const int i = world().random().Range(0, static_cast<int>(keys.size()));
        std::string name = texts.Get(keys[static_cast<std::size_t>(i)]);
        if (!taken(name)) return name;
    }
    // Texts that repeat too often (a damaged language file) would make the draw go on for ever.
    for (const std::string& key : keys)
        if (std::string name = texts.Get(key); !taken(name)) return name;
    // With every text of the list in use, a number is added to the first one: "Luna" gives "Luna
    // 2", then "Luna 3". The records are finite in number, so a free one is found.
    const std::string base = texts.Get(keys.front());
    for (int n = 2;; ++n)
        if (std::string name = base + " " + std::to_string(n); !taken(name)) return name;
}

}  // namespace Quillomb::Family
