/*
 * Tells the race when a collider with the player's tag enters; until Initialize sets raceQuest,
 * nothing is reported.
 */
#include "quests/RacePoint.h"

#include "quests/QuestContentSteps.h"
#include "quests/RaceQuest.h"

namespace Quillomb::Data::Levels {

void RacePoint::OnTriggerEnter(Engine::Collider& other) {
    if (!TagContains(other, PLAYER_TAG)) return;
    if (RaceQuest* race = raceQuest.get()) race->PlayerEnter(*this);
}

}  // namespace Quillomb::Data::Levels
