#pragma once
// The scripted player's quest side, beside the AutoPlayer on the same object: it takes the
// quests the givers offer, leads the AutoPlayer (through its errand) to the running quest's
// nearest target, presses the item-placing button while it shows, and closes the quest-finished,
// lose and level-up windows after a moment, through their buttons. It tallies the quests won and
// lost by goal kind.
//
// It walks to a giver when no quest runs and no window is open: the nearest giver that is
// available, every `giverInterval` game seconds for up to `giverWalk` seconds.

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Data::Levels {
class Level;
class QuestController;
}  // namespace Quillomb::Data::Levels

namespace Quillomb::Autoplay {

class AutoPlayer;

/// The goal kind's name as quests.json spells it ("kill", "collectCoins", ...).
std::string GoalKind(const Data::Levels::Level& level);

class QuestPlayer : public Engine::Behaviour {
  public:
    /// Real seconds an offer or a window stays before its button is pressed.
    float modalDelay = 1;
    /// Real seconds the reward windows stay (their buttons grow in after 3.1 s).
    float rewardDelay = 4.5f;
    /// Game seconds between two walks to a giver, and the longest walk.
    float giverInterval = 30, giverWalk = 60;
    /// Accepts the offers; false cancels them.
    bool acceptQuests = true;
    /// Walks to the givers now and then; false leaves them to chance.
    bool seekGivers = true;

    /// Quests accepted, won and lost, by goal kind.
    std::map<std::string, int> taken, won, lost;

    int TotalWon() const;
    int TotalLost() const;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool HandleWindows(float realDt);
    void Track(Data::Levels::QuestController& controller);
    Engine::Component* Errand();
    Engine::Component* NearestGiver();

    Engine::Ref<AutoPlayer> autoPlayer_;
    float windowSeconds_ = 0;
    float nextGiverAt_ = 0;
    float giverUntil_ = 0;
    float pressIn_ = 0;
    std::string runningKind_;
    int wonBefore_ = 0, lostBefore_ = 0;
    Engine::Ref<Data::Levels::QuestController> tracked_;
};

}  // namespace Quillomb::Autoplay
