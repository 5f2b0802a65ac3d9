#pragma once
// The back key: Escape (and the other keys of the "Pause" button, Start among them) or the pad's
// B in the window, the back gesture in the browser. It closes the window on
// top of the canvas with that window's own way back (so the window's controller does what its
// close button does: resumes play, goes back in the navigation history, ...); with no window
// open it presses the pause button while the game runs.
//
// A window is an active child of `canvas` that carries an Image taking the pointer's clicks (a
// panel); the canvas's later children are drawn over the earlier ones, so they are tried first,
// and in a window its later children first (a panel opened inside a window closes before the
// window). A window's way back is its first active, interactable button named in
// kBackButtonNames; one that is shown but not interactable now holds the key (the window is busy,
// a list waiting for a key). A window without one holds the key (the game-over screen, an ad
// break): nothing happens. Overlays (the HUD, touch controls, notices, the help overlay) are passed
// over.

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu {

class BackKey : public Engine::Behaviour {
  public:
    /// Names of the buttons that close a window or go back from it.
    static constexpr std::array<std::string_view, 7> kBackButtonNames{
        "BackButton",      "CloseButton",  "CloseSettingsButton", "ContinueButton",
        "ContinueButton2", "ResumeButton", "CancelButton"};

    /// The canvas whose windows the key closes.
    Engine::Ref<Engine::Transform> canvas;
    /// Pressed when no window is open and the game runs (time scale above 0); may be empty.
    Engine::Ref<Engine::Button> pauseButton;

    /// What one press of the key does; true when it closed a window or paused.
    bool Back();
    /// The button Back() would press for the windows now, or null. Transient.
    Engine::Button* WayBack() const;
    /// As WayBack; `held` tells that a shown back button takes no presses now.
    Engine::Button* WayBack(bool& held) const;

    /// Asks every back key for one press at its next frame (the browser's back gesture).
    static void RequestBack() { ++requests_; }

  protected:
    void Awake() override { seenRequests_ = requests_; }
    void Update() override;

  private:
    static inline int requests_ = 0;
    int seenRequests_ = 0;
};

}  // namespace Quillomb::Menu
