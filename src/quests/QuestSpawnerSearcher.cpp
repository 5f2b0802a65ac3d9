/*
 * Looks up the scene's BotController whenever this component is enabled and stores it in the Bot
 * on the same object.
 */
#include "quests/QuestSpawnerSearcher.h"

#include "wildlife/Bot.h"
#include "wildlife/BotController.h"

namespace Quillomb::Data::Levels {

void QuestSpawnerSearcher::OnEnable() {
    auto* spawner = world().FindObjectOfType<Game::BotController>();
    if (auto* bot = gameObject().GetComponent<Game::Bot>()) bot->spawner = spawner;
}

}  // namespace Quillomb::Data::Levels
