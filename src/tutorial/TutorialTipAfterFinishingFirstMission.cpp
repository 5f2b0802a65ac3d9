/*
 * Connects the WinMenuClosed event of the current GameState to the inherited tip logic.
 */
#include "tutorial/TutorialTipAfterFinishingFirstMission.h"

#include "play/GameState.h"

void TutorialTipAfterFinishingFirstMission::SubscribeToEvent() {
    // Drops an earlier subscription first, so that subscribing twice cannot make one event fire
    // twice.
    UnsubscribeFromEvent();
    hub_ = Engine::Ref<Quillomb::Game::GameState>(Quillomb::Game::GameState::instance());
    if (!hub_) return;
    const Engine::Ref<TutorialTipAfterFinishingFirstMission> self(this);
    token_ = hub_->WinMenuClosed.Add([self] {
        if (self) self->OnEventHappened(2);
    });
}

void TutorialTipAfterFinishingFirstMission::UnsubscribeFromEvent() {
    if (hub_) hub_->WinMenuClosed.Remove(token_);
    hub_ = {};
}
