/*
 * Connects the FamilyMade event of the current GameState to the inherited tip logic.
 */
#include "tutorial/TutorialTipAfterMakingFamily.h"

#include "play/GameState.h"

void TutorialTipAfterMakingFamily::SubscribeToEvent() {
    // Subscribing again replaces the old listener, whose token would otherwise be overwritten and
    // lost.
    UnsubscribeFromEvent();
    hub_ = Engine::Ref<Quillomb::Game::GameState>(Quillomb::Game::GameState::instance());
    if (!hub_) return;
    const Engine::Ref<TutorialTipAfterMakingFamily> self(this);
    token_ = hub_->FamilyMade.Add([self] {
        if (self) self->OnEventHappened(3);
    });
}

void TutorialTipAfterMakingFamily::UnsubscribeFromEvent() {
    if (hub_) hub_->FamilyMade.Remove(token_);
    hub_ = {};
}
