/*
 * Enabling the quest content instantiates the template here and adds the quest's components to the
 * copy, so the template itself stays unchanged.
 */
#include "quests/QuestAnimalPlacer.h"

#include "quests/ActiveArrowTarget.h"
#include "quests/QuestSpawnerSearcher.h"

namespace Quillomb::Data::Levels {

void QuestAnimalPlacer::OnEnable() {
    const Engine::GameObject* original = animalTemplate.get();
    // Enabled again while the placed animal lives, it adds no second one.
    if (!original || placed) return;
    Engine::GameObject& animal = world().Instantiate(*original, transform().position(),
                                                     transform().rotation(), &transform());
    animal.AddComponent<QuestSpawnerSearcher>();
    animal.AddComponent<ActiveArrowTarget>();
    placed = animal;
}

}  // namespace Quillomb::Data::Levels
