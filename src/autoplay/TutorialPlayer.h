#pragma once
// The first-launch part of the scripted player, beside an AutoPlayer on the same object: it
// gets through the sex and name dialog, the guided tutorial and the tip windows the way a
// person would, through the UI buttons, the name field and the Input service.
//
//  - The dialog: presses the male (or, with `female`, the female) button, replaces the name
//    with `name` unless that is empty, and presses the start button once it shows.
//  - The tutorial: closes each step's message with its continue button; in the attack and jump
//    steps (a hint without a button) it taps "Attack1" and "Jump" (the steering step is the
//    AutoPlayer's walking); in the family steps it presses the family button, then the family
//    screen's close button.
//  - A tip window: presses its button.
// One action per `clickDelay` real seconds, after something has been shown that long. Decisions
// draw on nothing random, so the run stays the AutoPlayer's.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Autoplay {

class TutorialPlayer : public Engine::Behaviour {
  public:
    float clickDelay = 0.5f;
    bool female = false;
    std::string name;

    // Tally since the component started.
    bool dialogConfirmed = false;
    /// Tutorial steps it acted on (messages closed, buttons pressed, taps).
    int tutorialActions = 0;
    int tipsClosed = 0;

  protected:
    void Update() override;

  private:
    bool ActOnDialog();
    bool ActOnTutorial();
    bool ActOnTips();

    float waited_ = 0;
};

}  // namespace Quillomb::Autoplay
