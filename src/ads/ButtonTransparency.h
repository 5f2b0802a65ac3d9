#pragma once
// A press fade for a button: its canvas group rests at notPressedAlpha and fades to pressedAlpha
// while the button is held, over fadeDuration seconds (real time) each way.

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectables.h"

class ButtonTransparency : public Engine::Behaviour,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerUpHandler {
  public:
    float pressedAlpha = 1;
    float notPressedAlpha = 0.6f;
    /// Seconds of each fade.
    float fadeDuration = 0.3f;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

    /// Fades towards pressedAlpha from the current alpha.
    void OnPointerDown();
    /// Fades towards notPressedAlpha from the current alpha.
    void OnPointerUp();
    void OnPointerDown(const Engine::PointerEventData&) override { OnPointerDown(); }
    void OnPointerUp(const Engine::PointerEventData&) override { OnPointerUp(); }

  protected:
    void Start() override;

  private:
    void FadeTo(float alpha);
};
