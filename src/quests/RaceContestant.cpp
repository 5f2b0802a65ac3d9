/*
 * Drives one race animal along its own copy of the race's checkpoint list. Initialize resets the
 * run and starts the countdown routine, which sets the first destination and then `started`, the
 * flag that lets Update look for arrivals. Each arrival moves the index on and sets the next
 * destination, and passing the last checkpoint is reported to the race.
 */
#include "quests/RaceContestant.h"

#include <string>

#include "engine/locomotion/AnimalAI.h"
#include "engine/nav/NavMeshAgent.h"
#include "quests/RacePoint.h"
#include "quests/RaceQuest.h"

namespace Quillomb::Data::Levels {

void RaceContestant::OnCloned(const Engine::CloneMap& map) {
    map.Remap(agent);
    map.Remap(animalControl);
    map.Remap(quest);
    for (auto& p : points)
        map.Remap(p);
}

void RaceContestant::Initialize(RaceQuest& race, Engine::Transform& position) {
    quest = &race;
    points = race.points;
    finished = false;
    started = false;
    if (Engine::NavMeshAgent* a = agent.get()) a->Warp(position.position());
    transform().SetPosition(position.position());
    transform().SetRotation(position.rotation());
    currentPointIndex = 0;
    StartRoutine(StartAfterCountdown());
}

Engine::Routine RaceContestant::StartAfterCountdown() {
    co_await Engine::WaitForSeconds{RaceQuest::kCountdownSeconds};
    if (currentPointIndex < static_cast<int>(points.size()))
        if (RacePoint* point = points[static_cast<std::size_t>(currentPointIndex)].get())
            SetDestination(*point);
    started = true;
}

void RaceContestant::SetDestination(RacePoint& point) {
    if (Engine::AnimalAI* ai = animalControl.get()) ai->SetTarget(&point.transform());
    if (Engine::NavMeshAgent* a = agent.get()) a->SetDestination(point.transform().position());
}

void RaceContestant::Update() {
    // This also counts during the countdown, so the one-second wait is normally over when
    // `started` turns true and matters only between checkpoints.
    timeDelay += world().time().deltaTime();
    Engine::NavMeshAgent* a = agent.get();
    if (!started || !a || !a->isActiveAndEnabled() || finished || timeDelay <= 1.0f) return;
    // A path still being worked out reads as no distance left.
    if (a->pathPending()) return;
    // The negated comparison makes a NaN distance count as not arrived.
    if (!(a->remainingDistance() < kArriveDistance)) return;
    timeDelay = 0;
    currentPointIndex += 1;
    world().log().Info("Race contestant " + name() + " heads for checkpoint " +
                       std::to_string(currentPointIndex));
    // With three checkpoints, indices 1 and 2 set a new destination and 3 ends the run; `finished`
    // then stops Update from reporting again.
    if (currentPointIndex < static_cast<int>(points.size())) {
        if (RacePoint* point = points[static_cast<std::size_t>(currentPointIndex)].get())
            SetDestination(*point);
    } else {
        finished = true;
        if (RaceQuest* race = quest.get()) race->ContestantArrived(*this);
    }
}

}  // namespace Quillomb::Data::Levels
