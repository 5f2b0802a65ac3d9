/*
 * Gets a scripted run through the name dialog, the tip windows and the guided tutorial, tried in
 * that order with at most one action per delay. Each helper looks the UI up afresh and returns
 * true only if it acted, which is what restarts the delay. The order matters: the tutorial is left
 * alone in a frame where the dialog or a tip took the action.
 */
#include "autoplay/TutorialPlayer.h"

#include "autoplay/UiChecks.h"
#include "customization/CustomizationSexAndName.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectables.h"
#include "hud/GameMessage.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialTipAfterEvent.h"

namespace Quillomb::Autoplay {

namespace {

// The message window shows a message now.
bool ShowsMessage(const Game::GameMessage& message) {
    return Shown(message.window) && Shown(message.messageObject);
}

}  // namespace

void TutorialPlayer::Update() {
    // Unscaled time keeps the delay running while a window has stopped the game clock.
    waited_ += world().time().unscaledDeltaTime();
    if (waited_ < clickDelay) return;
    if (ActOnDialog() || ActOnTips() || ActOnTutorial()) waited_ = 0;
}

bool TutorialPlayer::ActOnDialog() {
    auto* dialog = world().FindObjectOfType<Menu::Customization::CustomizationSexAndName>();
    if (!dialog || !dialog->IsOpen()) return false;
    // Name and start button wait until a choice has registered in the dialog.
    if (!dialog->sexChosen) return Click(female ? dialog->female : dialog->male);
    Engine::InputField* field = dialog->input.get();
    if (!name.empty() && field && field->text() != name) {
        field->ActivateInputField();
        // A field that takes no typing (inactive, not interactable) is left with its name.
        for (std::size_t left = field->text().size(); left > 0 && !field->text().empty(); --left)
            field->Backspace();
        field->Type(name);
        field->Submit();
        return true;
    }
    if (!Click(dialog->startGame)) return false;
    // The click alone is no proof; only a dialog that has closed counts as confirmed.
    dialogConfirmed = !dialog->IsOpen();
    return true;
}

bool TutorialPlayer::ActOnTips() {
    for (TutorialTipAfterEvent* tip : world().FindObjectsOfType<TutorialTipAfterEvent>()) {
        if (!Shown(tip->shownTip)) continue;
        auto* button = tip->shownTip->GetComponentInChildren<Engine::Button>();
        if (!button || !button->IsActive() || !button->IsInteractable()) continue;
        button->Click();
        ++tipsClosed;
        return true;
    }
    return false;
}

bool TutorialPlayer::ActOnTutorial() {
    auto* tutorial = world().FindObjectOfType<Game::Tutorial>();
    if (!tutorial || !tutorial->IsRunning() || !tutorial->message) return false;
    const Game::GameMessage& message = *tutorial->message;
    // The step numbers tested below belong to the tutorial with twelve steps. In a list of another
    // length only the messages are clicked through.
    const bool main = tutorial->CurrentSteps().size() == 12;
    const int step = tutorial->stepNum;
    // The family steps first: their message has no continue button.
    if (main && step == 6 && Click(tutorial->familyButton)) {
        ++tutorialActions;
        return true;
    }
    if (main && step == 7 && Click(tutorial->familyCloseButton)) {
        ++tutorialActions;
        return true;
    }
    // A hint (steering, attack, jump) has no button: its step goes on by the action alone.
    if (ShowsMessage(message) && !message.ShowsHint()) {
        if (!Click(tutorial->nextStepButton)) return false;
        ++tutorialActions;
        return true;
    }
    // The taps wait until game time runs, since they are meant for the animal in play.
    if (!main || !(world().time().timeScale() > 0)) return false;
    auto& input = world().Service<Engine::Input>();
    if (step == 1)
        input.TapButton("Attack1");
    else if (step == 2)
        input.TapButton("Jump");
    else
        return false;
    ++tutorialActions;
    return true;
}

}  // namespace Quillomb::Autoplay
