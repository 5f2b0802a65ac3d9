/*
 * Turns the hub's item reports into a count, a win call and a goal text refresh; Listen restarts
 * the count, and Unlisten removes the one subscription token_ holds.
 */
#include "quests/LevelCollectItems.h"

#include "play/GameState.h"

namespace Quillomb::Data::Levels {

void LevelCollectItems::Listen(Game::GameState& s) {
    state = &s;
    currentItems = 0;
    token_ = s.ItemCollected.Add([this](const std::string& item) { OnItemCollected(item); });
}

void LevelCollectItems::Unlisten() {
    if (auto* s = state.get()) s->ItemCollected.Remove(token_);
    token_ = {};
}

std::string LevelCollectItems::GetLevelInfo() const {
    return Localized(state.get(), itemLocalizationName) + ": " + std::to_string(currentItems) +
           "/" + std::to_string(needItems);
}

void LevelCollectItems::OnItemCollected(const std::string& item) {
    // Other items leave early: they neither count, nor refresh the text, nor test for the win.
    if (item != itemName) return;
    currentItems += 1;
    if (currentItems >= needItems)
        if (auto* s = state.get()) s->LevelFinished();
    LevelInfoChanged();
}

}  // namespace Quillomb::Data::Levels
