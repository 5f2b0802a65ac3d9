/*
 * Plays one tutorial sequence at a time as a routine that walks through a list of TutorialSteps.
 * The starters check their step lists and hand a routine with step pointers to Begin, which first
 * shuts down a run still in progress. The routine then goes from step to step with StartCurrent
 * and Advance, suspended until enough marker travel, an input or a listener setting `clicked` lets
 * it go on. The routine and SkipTutorial share stepNum and current_, so a running step has to be
 * ended before either of them changes.
 */
#include "tutorial/Tutorial.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "hud/GameMessage.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::Game {

void Tutorial::Start() {
    Data::GameData* data = Data::GameData::Instance();
    if (!data || !data->customiztionData) return;
    // On the first launch the sex and name dialog starts the tutorial once it is confirmed.
    if (!data->customiztionData->firstLaunch && data->customiztionData->showTutorial)
        StartForPlatform();
}

void Tutorial::OnDestroy() {
    DropFamilyListeners();
    // Takes off this object's own listener and leaves those that others put on the same buttons.
    for (Engine::Button* button : {nextStepButton.get(), nextStepButton2.get()})
        if (button) button->onClick.RemoveListener(this, &Tutorial::ClickedListener);
    if (skipButton && skipToken_ != Engine::EventToken{})
        skipButton->onClick.RemoveListener(skipToken_);
}

void Tutorial::StartForPlatform() {
    const auto& app = world().Service<Engine::Application>();
    if (app.platform() != Engine::RuntimePlatform::WebGL)
        StartTutorial();
    else if (app.isMobilePlatform())
        StartMobileWEBTutorial(0);
    else
        StartWEBtutorial(0);
}

void Tutorial::StartTutorial() {
    std::vector<TutorialStep*> steps;
    // The pointers lead into tutorialSteps itself, so adding or removing steps during a run would
    // leave current_ dangling.
    for (TutorialStep& step : tutorialSteps)
        steps.push_back(&step);
    // MainSequence addresses steps 0 to 11 by number and StartCurrent does not check the index, so
    // a wrong count is refused here.
    if (steps.size() != 12) {
        world().log().Error("The tutorial needs 12 steps, it has " + std::to_string(steps.size()));
        return;
    }
    Begin(MainSequence(), std::move(steps));
}

void Tutorial::StartWEBtutorial(float /*delay*/) {
    if (tutorialWebSteps.size() < 3) {
        world().log().Error("The browser tutorial needs 3 steps");
        return;
    }
    Begin(WebSequence(), {&tutorialWebSteps[0], &tutorialWebSteps[1], &tutorialWebSteps[2]});
}

void Tutorial::StartMobileWEBTutorial(float /*v*/) {
    if (tutorialMobileWebSteps.empty() || tutorialWebSteps.size() < 3) {
        world().log().Error("The mobile browser tutorial needs 1 step and the browser one 3");
        return;
    }
    // Only the first step differs on mobile; steps 1 and 2 are the desktop objects, which is why
    // both lists are checked.
    Begin(WebSequence(), {&tutorialMobileWebSteps[0], &tutorialWebSteps[1], &tutorialWebSteps[2]});
}

void Tutorial::Begin(Engine::Routine routine, std::vector<TutorialStep*> steps) {
    // The old routine is stopped before its step is ended, so it cannot resume in between.
    // EndCurrent still needs the old current_, so this must come before the new steps are moved
    // in.
    if (running_.IsRunning()) {
        StopRoutine(running_);
        EndCurrent();
        DropFamilyListeners();
    }
    if (!message) {
        world().log().Error("The tutorial has no message window");
        return;
    }
    current_ = std::move(steps);
    // The token doubles as an "already added" mark: starting a second sequence does not put a
    // second skip listener on the button.
    if (skipButton && skipToken_ == Engine::EventToken{}) {
        const Engine::Ref<Tutorial> self(this);
        skipToken_ = skipButton->onClick.AddListener([self] {
            if (self) self->SkipTutorial();
        });
    }
    running_ = StartRoutine(std::move(routine));
}

void Tutorial::ConfigureButtons() {
    for (Engine::Button* button : {nextStepButton.get(), nextStepButton2.get()})
        if (button) button->onClick.AddListener(this, &Tutorial::ClickedListener);
}

void Tutorial::RemoveListenersFromButtons() {
    for (Engine::Button* button : {nextStepButton.get(), nextStepButton2.get()})
        if (button) button->onClick.RemoveAllListeners();
}

void Tutorial::Advance() {
    EndCurrent();
    ++stepNum;
    StartCurrent();
}

// Requires stepNum to be a valid index into current_; unlike EndCurrent, it does not check.
void Tutorial::StartCurrent() {
    TutorialStep& step = *current_[stepNum];
    if (message) step.StartStep(*message);
    HidePointers();
    std::size_t used = 0;
    for (const auto& target : step.pointAt) {
        // An empty target uses up no frame. With 2 frames and 3 valid targets, the third target
        // goes unframed.
        if (!target || used >= pointers.size()) continue;
        Engine::RectTransform* frame = pointers[used++].get();
        if (!frame) continue;
        frame->transform().SetParent(&target->transform(), false);
        // With the anchors on the parent's corners, sizeDelta is the size added to the parent's. A
        // margin of 10 makes the frame 20 larger in each direction, and the centred pivot at
        // position 0 splits that into 10 per side.
        frame->anchorMin = {0, 0};
        frame->anchorMax = {1, 1};
        frame->pivot = {0.5f, 0.5f};
        frame->anchoredPosition = {0, 0};
        frame->sizeDelta = {2 * pointerMargin, 2 * pointerMargin};
        frame->transform().SetLocalScale({1, 1, 1});
        frame->transform().SetAsLastSibling();
        frame->gameObject().SetActive(true);
    }
}

void Tutorial::EndCurrent() {
    // Before the first sequence current_ is empty while stepNum is 0, so the index has to be
    // checked.
    if (stepNum >= 0 && static_cast<std::size_t>(stepNum) < current_.size())
        current_[stepNum]->EndStep();
    HidePointers();
}

void Tutorial::HidePointers() {
    for (auto& frame : pointers)
        if (frame) frame->gameObject().SetActive(false);
}

Engine::Routine Tutorial::Clicked() {
    do
        co_await Engine::NextFrame{};
    while (!clicked);
}

void Tutorial::ShowSkip(bool shown) {
    if (skipButton) skipButton->gameObject().SetActive(shown);
}

// Can be called repeatedly: the flags tell whether a token is in use, and clearing them turns the
// next call into a no-op.
void Tutorial::DropFamilyListeners() {
    if (familyListening_ && familyButton) familyButton->onClick.RemoveListener(familyToken_);
    if (closeListening_ && familyCloseButton)
        familyCloseButton->onClick.RemoveListener(closeToken_);
    familyListening_ = closeListening_ = false;
}

Engine::Routine Tutorial::MainSequence() {
    auto& input = world().Service<Engine::Input>();
    // The button listeners hold this reference rather than a bare `this`, so a click after the
    // component is gone does nothing.
    const Engine::Ref<Tutorial> self(this);
    auto listen = [self] {
        if (self) self->ClickedListener();
    };
    co_await Engine::WaitForSeconds{1};

    // Steering: the marker has to travel kSteeringDistance in total.
    stepNum = 0;
    clicked = false;
    ShowSkip(true);
    StartCurrent();
    if (joystickDragGesture) {
        float covered = 0;
        Engine::Vector3 last = joystickDragGesture->position();
        // Sums the distance moved between frames, so steering back and forth counts too. At 10
        // units a frame, `covered` goes 10, 20, 30, and the loop ends on the following frame
        // because the check comes before the measuring.
        for (;;) {
            co_await Engine::NextFrame{};
            if (covered >= kSteeringDistance) break;
            if (!joystickDragGesture) break;  // the animal is gone: nothing left to steer
            const Engine::Vector3 now = joystickDragGesture->position();
            covered += Engine::Vector3::Distance(now, last);
            last = now;
        }
    }
    co_await Engine::WaitForSeconds{1};

    Advance();  // 1: attack
    // The first check falls on the next frame, so a press in the frame that starts the step does
    // not count.
    do
        co_await Engine::NextFrame{};
    while (!input.GetButtonDown("Attack1"));
    co_await Engine::WaitForSeconds{1};

    Advance();  // 2: jump
    do
        co_await Engine::NextFrame{};
    while (!input.GetButtonDown("Jump"));
    co_await Engine::WaitForSeconds{1};

    for (int i = 3; i <= 5; ++i) {  // three messages
        Advance();
        // Cleared before the wait, or the click that confirmed the previous step would confirm
        // this one as well. The listeners added on each pass pile up, which does no harm as they
        // all just set the same flag.
        clicked = false;
        ConfigureButtons();
        co_await Clicked();
        co_await Engine::WaitForSeconds{0.3f};
    }

    Advance();  // 6: open the family screen; only its button goes on
    clicked = false;
    // Clears what the message steps left on the next-step buttons; otherwise those could still set
    // `clicked` and pass this step without the family button.
    RemoveListenersFromButtons();
    if (familyButton) {
        familyToken_ = familyButton->onClick.AddListener(listen);
        familyListening_ = true;
    }
    co_await Clicked();

    Advance();  // 7: close it again
    clicked = false;
    // From here the family button must no longer set `clicked`, so its listener goes before the
    // close button gets one.
    DropFamilyListeners();
    if (familyCloseButton) {
        closeToken_ = familyCloseButton->onClick.AddListener(listen);
        closeListening_ = true;
    }
    co_await Clicked();
    co_await Engine::WaitForSeconds{0.3f};

    for (int i = 8; i <= 11; ++i) {  // four closing messages
        Advance();
        // Takes the listener off the family screen's close button, leaving the next-step buttons
        // to confirm. Once is enough, as later passes add no family listeners.
        if (i == 8) DropFamilyListeners();
        clicked = false;
        ConfigureButtons();
        co_await Clicked();
        co_await Engine::WaitForSeconds{0.3f};
    }
    EndCurrent();
    Finish();
}

Engine::Routine Tutorial::WebSequence() {
    co_await Engine::WaitForSeconds{1};
    ShowSkip(true);
    for (int i = 0; i < 3; ++i) {
        // Step 0 has no predecessor to end, and Advance would raise stepNum to 1 and pass over it.
        if (i == 0) {
            stepNum = 0;
            StartCurrent();
        } else {
            Advance();
        }
        clicked = false;
        ConfigureButtons();
        co_await Clicked();
        co_await Engine::WaitForSeconds{0.1f};
    }
    EndCurrent();
    Finish();
}

// Shared ending of completed and skipped runs. showTutorial is cleared before Save so that the
// saved data has it off; Start checks this flag before launching a sequence.
void Tutorial::Finish() {
    DropFamilyListeners();
    ShowSkip(false);
    if (Data::GameData* data = Data::GameData::Instance()) {
        if (data->customiztionData) data->customiztionData->showTutorial = false;
        if (data->saveData) data->saveData->Save();
    }
}

void Tutorial::SkipTutorial() {
    // Without a running sequence there is nothing to end, and the tutorial must not be marked
    // done.
    if (!running_.IsRunning()) return;
    // Stopped first, so that closing the message below cannot let the routine advance to another
    // step.
    StopRoutine(running_);
    EndCurrent();
    RemoveListenersFromButtons();
    for (Engine::Button* button : {nextStepButton.get(), nextStepButton2.get()})
        if (button) button->gameObject().SetActive(true);
    if (message && message->messageObject && message->messageObject->activeSelf()) {
        // Comes after the listeners were removed above, so that the removal cannot undo what this
        // call sets up.
        message->SetupButtons();
        message->InvokeCloseButton();
    }
    Finish();
}

}  // namespace Quillomb::Game
