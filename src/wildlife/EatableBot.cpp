/*
 * Joins two facts, the animal's death and the player's presence, and offers the carcass to the
 * food controller once both hold, whichever comes first. Leaving the volume withdraws a carcass,
 * after a wait if leaveGraceSeconds is positive, while disabling withdraws it at once. In the
 * other direction, Eaten passes the controller's call on to the animal.
 */
#include "wildlife/EatableBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "play/GameState.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"
#include "wildlife/FoodController.h"

namespace Quillomb::Game {

namespace {
FoodController* Food() {
    GameState* game = GameState::instance();
    return game ? game->foodController.get() : nullptr;
}
bool IsPlayers(const Engine::Collider& c) {
    // A substring match, so a longer tag that contains TAG also counts.
    return c.gameObject().tag.find(EatableBot::TAG) != std::string::npos;
}
}  // namespace

void EatableBot::Dead() {
    dead = true;
    if (playerInTrigger)
        if (FoodController* food = Food()) food->FoodFound(*this);
}

void EatableBot::Eaten() {
    if (AnimalBot* a = anBot.get())
        a->Eaten();
    else if (AnimalBotCoward* c = cowBot.get())
        c->Eaten();
    else if (AnimalBotPeasful* p = peBot.get())
        p->Eaten();
}

void EatableBot::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayers(other)) return;
    playerInTrigger = true;
    if (dead)
        if (FoodController* food = Food()) food->FoodFound(*this);
}

void EatableBot::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayers(other)) return;
    playerInTrigger = false;
    if (!dead) return;
    if (leaveGraceSeconds > 0)
        StartRoutine(WithdrawAfterGrace());
    else if (FoodController* food = Food())
        food->FoodLost(*this);
}

Engine::Routine EatableBot::WithdrawAfterGrace() {
    co_await Engine::WaitForSeconds{leaveGraceSeconds};
    // Back inside meanwhile: the carcass stays offered.
    if (playerInTrigger || !dead) co_return;
    if (FoodController* food = Food()) food->FoodLost(*this);
}

void EatableBot::OnEnable() {
    // A pooled animal is enabled again for its next life, so both flags must forget the last one.
    dead = false;
    playerInTrigger = false;
}

void EatableBot::OnDisable() {
    // FoodLost ignores a part that is not listed, so this changes nothing for an animal that was
    // still alive.
    if (FoodController* food = Food()) food->FoodLost(*this);
    playerInTrigger = false;
}

void EatableBot::OnCloned(const Engine::CloneMap& map) {
    map.Remap(anBot);
    map.Remap(cowBot);
    map.Remap(peBot);
}

}  // namespace Quillomb::Game
