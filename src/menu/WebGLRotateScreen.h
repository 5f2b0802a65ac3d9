#pragma once
// The prompt that asks a player in a phone's browser to turn the device to landscape: a
// backdrop with a phone picture that turns a quarter round, five times over.
//
// WebGLRotateScreen is the prompt itself: it switches its object off on its first frame;
// CheckRotation() (with the object on) shows the prompt while the device is held in portrait
// and checks every 0.1 s for ten seconds whether it still is. RotationPromptRunner, on an object
// that stays on, runs the prompt in the browser build on a touch screen, once a scene: 2 s
// after the scene starts it switches the prompt on and checks. The game plays in portrait as
// well, so the prompt does not come back.

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

class WebGLRotateScreen : public Engine::Behaviour {
  public:
    static constexpr int kChecks = 100;
    static constexpr float kCheckInterval = 0.1f;

    /// The turning phone picture.
    Engine::Ref<Engine::RectTransform> rectTransformToRotate;
    /// The prompt's backdrop.
    Engine::Ref<Engine::RectTransform> back;

    /// True on a mobile platform held in portrait.
    static bool IsMobilePortreit(Engine::World& world);
    /// Shows the prompt while the device is held in portrait (see the header comment); without
    /// portrait it switches its object off.
    void CheckRotation();
    /// True while the backdrop is shown.
    bool IsShown() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine Checking();
    void ShowBack(bool shown);
};

class RotationPromptRunner : public Engine::Behaviour {
  public:
    static constexpr float kFirstWait = 2;

    Engine::Ref<WebGLRotateScreen> screen;

    /// True where the prompt runs: the browser build on a touch screen.
    static bool RunsHere(Engine::World& world);

  protected:
    void Start() override;

  private:
    Engine::Routine ContinueCheckingRotation();
};
