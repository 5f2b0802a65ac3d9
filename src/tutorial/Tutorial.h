#pragma once
// The guided first-run tutorial: twelve steps that teach steering, attack and jump, show three
// messages, open and close the family screen and end with four messages; then it marks itself
// done in the save file. In the browser a shorter sequence of three messages runs instead (see
// StartForPlatform). A skip button ends it at once, marked done the same way.
//
// Every wait counts game seconds unless said otherwise; a step's message pauses the game until
// it is closed.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "tutorial/TutorialStep.h"

namespace Quillomb::Game {

class GameMessage;

class Tutorial : public Engine::Behaviour {
  public:
    /// The distance the drag marker must travel in step 0.
    static constexpr float kSteeringDistance = 25;

    Engine::Ref<GameMessage> message;
    /// Whatever the steering moves; its travel is measured in step 0.
    Engine::Ref<Engine::Transform> joystickDragGesture;
    /// The buttons that confirm a message step.
    Engine::Ref<Engine::Button> nextStepButton, nextStepButton2;
    /// The HUD's family button and the family screen's close button.
    Engine::Ref<Engine::Button> familyButton, familyCloseButton;
    /// Ends the tutorial at once (marked done); may be absent.
    Engine::Ref<Engine::Button> skipButton;
    /// The main sequence: 12 steps.
    std::vector<TutorialStep> tutorialSteps;
    /// The desktop-browser sequence: 3 steps.
    std::vector<TutorialStep> tutorialWebSteps;
    /// The mobile-browser sequence: its first step replaces the desktop one's first.
    std::vector<TutorialStep> tutorialMobileWebSteps;
    std::int32_t stepNum = 0;
    bool clicked = false;
    /// Highlight frames, kept hidden; a step's pointAt elements each get one while it runs
    /// (parented to the element, stretched `pointerMargin` beyond its edges, drawn above it).
    std::vector<Engine::Ref<Engine::RectTransform>> pointers;
    float pointerMargin = 10;

    /// Runs the main sequence.
    void StartTutorial();
    /// Runs the desktop-browser sequence (the argument is ignored).
    void StartWEBtutorial(float delay);
    /// Runs the mobile-browser sequence (the argument is ignored).
    void StartMobileWEBTutorial(float v);
    /// The sequence for this platform: in the browser (WebGL) the mobile one on a touch screen,
    /// the desktop one otherwise; the main sequence everywhere else.
    void StartForPlatform();
    /// Ends the running sequence now: the step ends, the message closes, and the tutorial is
    /// marked done and saved.
    void SkipTutorial();
    /// True while a sequence runs.
    bool IsRunning() const { return running_.IsRunning(); }
    /// The steps of the running (or last) sequence, in order.
    const std::vector<TutorialStep*>& CurrentSteps() const { return current_; }

    /// Adds a listener that sets `clicked` to both next-step buttons (listeners stack).
    void ConfigureButtons();
    /// Removes every run-time listener of both next-step buttons.
    void RemoveListenersFromButtons();
    void ClickedListener() { clicked = true; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine MainSequence();
    Engine::Routine WebSequence();
    /// Ends step `stepNum`, moves to the next and starts it.
    void Advance();
    /// Waits for `clicked`, checked once a frame from the next frame on.
    Engine::Routine Clicked();
    void Finish();
    void Begin(Engine::Routine routine, std::vector<TutorialStep*> steps);
    void ShowSkip(bool shown);
    void DropFamilyListeners();
    /// Starts step `stepNum` and frames what it names.
    void StartCurrent();
    void EndCurrent();
    void HidePointers();

    Engine::RoutineHandle running_;
    std::vector<TutorialStep*> current_;
    Engine::EventToken familyToken_{}, closeToken_{}, skipToken_{};
    bool familyListening_ = false, closeListening_ = false;
};

}  // namespace Quillomb::Game
