#pragma once
// The keyboard help overlay of the game in a desktop browser: the H key shows or hides it while
// the game runs, and the choice is stored ("WebTipsOn": 1 shown, 0 hidden; shown at first).
// Anywhere else (the desktop game, a phone or tablet, a browser on a touch screen) it switches
// itself off on its first frame.

#include "engine/core/World.h"

class WebGLGUI : public Engine::Behaviour {
  public:
    static constexpr const char* kSettingKey = "WebTipsOn";

    /// The overlay.
    Engine::Ref<Engine::GameObject> webGLGUI;
    /// True while the overlay is shown.
    bool hideGUI = false;

    /// True where the overlay runs: the browser build on a screen that is not a touch screen.
    static bool RunsHere(Engine::World& world);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Show();
};
