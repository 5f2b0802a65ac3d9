#pragma once
// Runs one quest at a time. A giver reports the player near it; the controller picks a random
// goal the player's level allows and the quest screen offers it. On acceptance it starts the
// goal, copies the quest's world content into the scene, points the arrow at it and hides the
// other givers. The quest ends when the quest-finished window closes after a win, at once on the
// player's death (the hub's Dead) or on a loss with a message (the hub's Lose); ending removes
// the content, stops the arrow and brings the givers back.

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "quests/Level.h"

namespace Quillomb::Game {
class GameState;
}

namespace Quillomb::Data::Levels {

class QuestGUIController;
class QuestArrow;
class QuestGiver;

class QuestController : public Engine::Behaviour {
  public:
    /// Givers farther than this from the player (metres) come back when a quest ends.
    static constexpr float kGiverReturnDistance = 30;

    Engine::Ref<QuestGUIController> questGUI;
    Engine::Ref<QuestArrow> questArrow;
    /// The catalogue's goals in catalogue order, taken on the first frame.
    std::vector<std::shared_ptr<Level>> levels;
    /// Every active giver of the scene on the first frame.
    std::vector<Engine::Ref<QuestGiver>> questGivers;
    Engine::Ref<QuestGiver> currentQuestGiver;
    std::vector<Engine::Ref<Engine::GameObject>> instantiatedQuestObjects;
    std::shared_ptr<Level> currentQuest;

    /// The player entered `questGiver`'s trigger: offers a quest unless one runs.
    void PlayerNearQuestGiver(QuestGiver& questGiver);
    /// A uniformly random goal among those whose MinLevel is at most the player's level, or
    /// nullptr when there is none. Draws from the controller's own generator, seeded with the
    /// World's seed, so that the offers do not depend on how much the rest of the play drew.
    std::shared_ptr<Level> ChooseLevel();
    /// Starts `quest` (after the offer was accepted).
    void StartQuest(std::shared_ptr<Level> quest);
    /// Ends the running quest, won or lost; nothing of it is left in the scene.
    void FinishQuest();
    void EnableAllQuestGiversFarFromPlayer();
    void DisabelAllQuestGiversExcept(QuestGiver* giver);

    /// Quests ended since the first frame, for the scripted player and tests.
    int questsWon = 0, questsLost = 0;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void WinQuest();
    void LoseQuest();
    void LoseQuestWithMessage();
    void LocalizationChanged();
    void CurrentQuest_InfoChanged();
    Engine::Vector3 PlayerPosition() const;

    Engine::Random random_;
    Engine::Ref<Game::GameState> hub_;
    Engine::EventToken languageToken_{};
    Engine::EventToken infoToken_{};
    bool subscribed_ = false;
    bool won_ = false;
};

}  // namespace Quillomb::Data::Levels
