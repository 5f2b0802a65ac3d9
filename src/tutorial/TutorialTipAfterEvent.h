#pragma once
// A tip window shown once per installation, a while after a first event of play. The window is
// a copy of tutorialTipPrefab; its first button dismisses it. Whether it was shown is kept in the
// stored settings under the template's name (1 = shown), read on the first frame.
//
// When the event fires and the tip is still due: wait `waitTime` game seconds, then until the
// game is not paused; then pause the game and show the tip on top of tipTransform's children.
// Its button resumes the game and removes the tip.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Game {
class GameTimeController;
}

class TutorialTipAfterEvent : public Engine::Behaviour {
  public:
    Engine::Ref<Quillomb::Game::GameTimeController> gameTimeController;
    Engine::Ref<Engine::RectTransform> tipTransform;
    /// The tip's template; may be absent.
    Engine::Ref<Engine::GameObject> tutorialTipPrefab;
    bool tutorialShown = false;

    virtual void UnsubscribeFromEvent() = 0;
    virtual void SubscribeToEvent() = 0;

    /// Called by the concrete kinds when their event fires.
    void OnEventHappened(float waitTime);
    void ShowTutorialTip();
    /// The copy on screen, or empty.
    Engine::Ref<Engine::GameObject> shownTip;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine ShowAfter(float waitTime);
};
