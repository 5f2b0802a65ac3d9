#pragma once
// The family part of the scripted player, beside an AutoPlayer on the same object: it plays
// the family the way a person would, through the UI buttons and the AutoPlayer's walking.
//
//  - While the player has no mate, it sends the AutoPlayer to the mate candidate and presses
//    the make-family button once it has been shown for `pressDelay` real seconds.
//  - With `useScreen`, every `screenInterval` game seconds, when there is something to do, it
//    opens the family screen with the HUD's button and, one click per `clickDelay` real
//    seconds: asks the consort for a baby when the rule allows it, spends every available skill
//    point (the player's on Attack, Life and Energy in turn, the members' on Attack and Life),
//    feeds the members while more than `keepFood` units of food are stored; then closes it.
// Decisions draw on nothing random, so the run stays the AutoPlayer's.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Autoplay {

class AutoPlayer;

class FamilyPlayer : public Engine::Behaviour {
  public:
    float pressDelay = 1;
    bool useScreen = true;
    float screenInterval = 20;
    float clickDelay = 0.3f;
    int keepFood = 3;

    // Tally since the component started.
    int familiesMade = 0;
    int babiesMade = 0;
    int skillPointsSpent = 0;
    int feeds = 0;
    int screenVisits = 0;

  protected:
    void Update() override;

  private:
    AutoPlayer* Walker();
    void SeekMate(float realDt);
    /// One action on the open screen; false when nothing is left to do.
    bool ActOnScreen();
    bool WorthOpening() const;

    Engine::Ref<AutoPlayer> walker_;
    float shownFor_ = 0, nextScreen_ = 0, clickIn_ = 0;
    bool screenOpenedByMe_ = false;
    int spendTurn_ = 0;
};

}  // namespace Quillomb::Autoplay
