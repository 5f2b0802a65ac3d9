/*
 * Gates the inherited hostile behaviour with one flag, lowered at each enabling and raised when a
 * living animal takes a hit.
 */
#include "wildlife/AnimalBotPeasful.h"

namespace Quillomb::Game {

void AnimalBotPeasful::OnEnable() {
    AnimalBot::OnEnable();
    currentAgressiveness = false;
}

void AnimalBotPeasful::Start() {
    SetUpOnFirstFrame(true);
    currentState = State::Idle;
}

void AnimalBotPeasful::GetHit(IDamagable* damager, float damage) {
    if (!TakeHit(damager, damage)) return;
    currentAgressiveness = true;
    FinishHit();
}

}  // namespace Quillomb::Game
