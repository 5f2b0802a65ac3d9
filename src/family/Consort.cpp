/*
 * Counts the player's colliders inside the candidate's volume to show or hide the make-family
 * button, and converts the object into a family member. Start takes one of two paths: with a
 * consort record it converts the object at once, otherwise it lights the marker and looks up the
 * FamilyController that both trigger handlers call. MakeFamilyConsort finishes by destroying this
 * component.
 */
#include "family/Consort.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "family/ConsortFamily.h"
#include "family/FamilyController.h"
#include "player/Player.h"
#include "player/SkillUpgrade.h"
#include "progression/GameData.h"
#include "wildlife/Bot.h"
#include "wildlife/LevelDependentSpawner.h"

namespace Quillomb::Family {

namespace {

// Climbs through the parents because the collider may sit on a child of the object that holds
// Player.
bool IsPlayers(const Engine::Collider& collider) {
    for (const Engine::Transform* t = &collider.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Game::Player>()) return true;
    return false;
}

}  // namespace

void Consort::Start() {
    const Data::GameData* data = Data::GameData::Instance();
    const auto& skills = data ? data->skillData : nullptr;
    if (skills && !skills->HasNoCosort()) {
        MakeFamilyConsort(skills->GetCharsOfType(Skills::SkillData::CharType::Consort).front());
        return;
    }
    if (fx) fx->SetActive(true);
    family = world().FindObjectOfType<FamilyController>();
}

void Consort::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayers(other)) return;
    if (++playerCollidersInside_ == 1 && family) family->ActivateButtonMakeFamily(true, this);
}

void Consort::OnTriggerExit(Engine::Collider& other) {
    // OnEnable resets the count, so an exit can arrive without a counted entry; the zero test
    // keeps the count from going negative.
    if (!IsPlayers(other) || playerCollidersInside_ == 0) return;
    if (--playerCollidersInside_ == 0 && family) family->ActivateButtonMakeFamily(false, nullptr);
}

void Consort::OnCloned(const Engine::CloneMap& map) {
    // The copy constructor takes over the template's fx, which must be redirected to the clone's
    // own child.
    map.Remap(fx);
}

void Consort::MakeFamilyConsort(Skills::SkillData::CharacterPtr stats) {
    Engine::GameObject& go = gameObject();
    if (!go.GetComponent<ConsortFamily>()) go.AddComponent<ConsortFamily>();
    auto* upgrade = go.GetComponent<Skills::SkillUpgrade>();
    if (!upgrade) upgrade = &go.AddComponent<Skills::SkillUpgrade>();
    upgrade->Setup(std::move(stats));
    if (auto* bot = go.GetComponent<Game::Bot>()) {
        if (auto* spawner = dynamic_cast<Game::LevelDependentSpawner*>(bot->spawner.get())) {
            spawner->RemoveFromSpawner(*bot);
            world().Destroy(*bot);
        }
    }
    if (fx) world().Destroy(*fx);
    world().Destroy(*this);
}

}  // namespace Quillomb::Family
