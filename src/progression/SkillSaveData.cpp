/*
 * Moves character records between the live skill data and the stored list. Save makes new copies,
 * so later play does not alter them, while Load puts the stored objects themselves into the live
 * list.
 */
#include "progression/SkillSaveData.h"

#include "progression/GameData.h"

namespace Quillomb::Skills {

SkillData* SkillSaveData::Data() const {
    Quillomb::Data::GameData* hub = Quillomb::Data::GameData::Instance();
    return hub ? hub->skillData.get() : nullptr;
}

void SkillSaveData::Save() {
    auto* data = Data();
    // Checked before the clear, so without live data the previously stored records survive.
    if (!data) return;
    characters.clear();
    for (const auto& c : data->characters)
        if (c) characters.push_back(std::make_shared<SkillData::CharacterSkills>(*c));
}

void SkillSaveData::Load() {
    auto* data = Data();
    if (!data) return;
    data->characters = Utils::ObservableList<SkillData::CharacterPtr>();
    data->characters.AddRange(characters);
}

void SkillSaveData::LoadDefault() {
    auto* data = Data();
    if (!data) return;
    data->characters = Utils::ObservableList<SkillData::CharacterPtr>();
    data->characters.Add(std::make_shared<SkillData::CharacterSkills>(
        "Player", SkillData::CharType::Player, SkillData::Gender::Male));
}

}  // namespace Quillomb::Skills
