/*
 * Turns the saved consort and baby records into objects near the player when the scene starts.
 * Start resolves the player, the records and the mate spawner first, and places nobody if one of
 * them is missing. SpawnBaby serves both this start-up pass and later births, so it checks its own
 * needs again.
 */
#include "family/FamilySpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "player/SkillUpgrade.h"
#include "progression/GameData.h"
#include "wildlife/Bot.h"
#include "wildlife/LevelDependentSpawner.h"

namespace Quillomb::Family {

using Skills::SkillData;

void FamilySpawner::Start() {
    if (Game::GameState* hub = Game::GameState::instance())
        if (hub->player) player = &hub->player->transform();
    if (Data::GameData* data = Data::GameData::Instance()) skillData = data->skillData;
    spawner = world().FindObjectOfType<Game::LevelDependentSpawner>();
    if (!skillData || !spawner || !player) {
        world().log().Warning(
            "FamilySpawner: no player, skill data or mate spawner; the family "
            "is not placed");
        return;
    }
    // This check also guards front(), which must not be called on an empty list.
    if (!skillData->HasNoCosort()) {
        const auto consort = skillData->GetCharsOfType(SkillData::CharType::Consort).front();
        const Engine::Vector3 at = player->position() + Engine::Vector3{2, 0, 0};
        if (Engine::GameObject* go = spawner->Spawn(at, CONSORT)) {
            if (auto* upgrade = go->GetComponent<Skills::SkillUpgrade>()) upgrade->Setup(consort);
        } else {
            // A missing consort template is only logged; the babies below are still placed.
            world().log().Warning("FamilySpawner: no template \"Consort\"");
        }
    }
    for (const auto& baby : skillData->GetCharsOfType(SkillData::CharType::Baby))
        SpawnBaby(baby);
}

Engine::GameObject* FamilySpawner::SpawnBaby(SkillData::CharacterPtr babySkills) {
    if (!spawner || !player) return nullptr;
    // The distance is drawn per baby, so siblings rarely overlap: with the player at x = 10 and d
    // = 2.5, the baby stands at x = 7.5.
    const float d = world().random().Range(1.0f, 4.0f);
    const Engine::Vector3 at = player->position() - Engine::Vector3{d, 0, 0};
    Engine::GameObject* go = spawner->SpawnBaby(at, BABY);
    if (!go) {
        world().log().Warning("FamilySpawner: no template \"Baby\"");
        return nullptr;
    }
    if (auto* upgrade = go->GetComponent<Skills::SkillUpgrade>())
        upgrade->Setup(std::move(babySkills));
    // Only the Bot component is removed; the baby's object stays and is returned.
    if (auto* bot = go->GetComponent<Game::Bot>()) world().Destroy(*bot);
    return go;
}

}  // namespace Quillomb::Family
