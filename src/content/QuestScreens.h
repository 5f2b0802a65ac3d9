#pragma once
// The quest and reward windows of the game scene: the goal text during play, the quest offer
// with the giver's picture, the lose window, the quest-finished window, the level-up window and
// the race's countdown label.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameTimeController;
class GameStateFinish;
class LevelUpMenu;
}  // namespace Quillomb::Game
namespace Quillomb::Data::Levels {
class QuestGUIController;
class QuestLoseGUIController;
}  // namespace Quillomb::Data::Levels

namespace Quillomb::Content {

struct QuestScreens {
    Data::Levels::QuestGUIController* gui = nullptr;
    Data::Levels::QuestLoseGUIController* lose = nullptr;
    Game::GameStateFinish* finish = nullptr;
    Game::LevelUpMenu* levelUp = nullptr;
    /// The race's big countdown label (inactive until a race starts).
    Engine::Text* raceCountdown = nullptr;
};

/// Builds the windows under `canvas`, the goal text and countdown label under `hud`, and their
/// controllers as waiting objects of `b` (they wake with b.Activate()).
QuestScreens BuildQuestScreens(SceneBuilder& b, Transform& canvas, Transform& hud,
                               Game::GameTimeController& time);

}  // namespace Quillomb::Content
