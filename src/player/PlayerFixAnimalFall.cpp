/*
 * Awake subscribes to the time controller's pause and resume events, whose handlers disable and
 * enable the Animal, and OnDestroy removes both subscriptions.
 */
#include "player/PlayerFixAnimalFall.h"

#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "play/GameTimeController.h"

void PlayerFixAnimalFall::OnCloned(const Engine::CloneMap& map) {
    // Only the animal goes through the clone map; the time controller stays the one the copy
    // constructor took.
    map.Remap(animal);
}

void PlayerFixAnimalFall::Awake() {
    if (Quillomb::Game::GameTimeController* time = timeController.get()) {
        time->PauseE.Add(this, &PlayerFixAnimalFall::OnPause);
        time->ResumeE.Add(this, &PlayerFixAnimalFall::OnResume);
        subscribed_ = time;
    } else {
        world().log().Warning("PlayerFixAnimalFall: no time controller on " + gameObject().name);
    }
}

void PlayerFixAnimalFall::OnDestroy() {
    // Uses the remembered controller because the public timeController may have been reassigned
    // since Awake.
    if (Quillomb::Game::GameTimeController* time = subscribed_.get()) {
        time->PauseE.Remove(this, &PlayerFixAnimalFall::OnPause);
        time->ResumeE.Remove(this, &PlayerFixAnimalFall::OnResume);
    }
    subscribed_.Reset();
}

void PlayerFixAnimalFall::OnPause() {
    if (Engine::Animal* a = animal.get()) a->SetEnabled(false);
}

void PlayerFixAnimalFall::OnResume() {
    if (Engine::Animal* a = animal.get()) a->SetEnabled(true);
}
