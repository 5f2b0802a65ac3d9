#pragma once
// A tip bubble shown the first time its button is pressed after the guided tutorial is over,
// for tutorialTipDuration game seconds. Whether it was shown is kept in the stored settings
// under tutorialKey (1 = shown), read once, on the first frame: components sharing a key each
// show their tip once in the play in which the first of them showed its own.
//
// On the button's object it sees the press itself (IPointerDownHandler); a scene may instead
// call OnPointerDown() from the button's press.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class ButtonTipTutorial : public Engine::Behaviour, public Engine::IPointerDownHandler {
  public:
    /// Where the tip is placed.
    Engine::Ref<Engine::RectTransform> tipTransform;
    /// The tip's template; may be absent.
    Engine::Ref<Engine::GameObject> tutorialTipPrefab;
    std::string tutorialKey = "ButtonTutorialShown";
    /// Game seconds the tip stays.
    float tutorialTipDuration = 5;
    bool tutorialShown = false;

    /// The press of the button: shows the tip once the guided tutorial is over, if not shown yet.
    void OnPointerDown();
    void OnPointerDown(const Engine::PointerEventData& data) override;
    /// Places a copy of the template under tipTransform for tutorialTipDuration and stores the
    /// flag.
    void ShowTutorialTip();

  protected:
    void Start() override;
};
