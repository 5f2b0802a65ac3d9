#pragma once
// Keeps a window of a fixed size inside the screen: when the canvas is narrower or lower than
// the window (a phone held upright), the window is drawn scaled down about its pivot so that
// it fits with `margin` to spare; on a screen large enough it is drawn at its own size.
//
// Runs after the frame's tweens: a window that grows in with a scale tween grows to the fitted
// size. The scale others set is kept as the window's own and the fit multiplies it.

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace Quillomb::Menu {

class FitInsideScreen : public Engine::Behaviour {
  public:
    /// Canvas units kept free on each side.
    float margin = 30;

    /// The factor the window is drawn at now (1 when it fits as it is).
    float Fit() const { return fit_; }
    /// Scales the window for the current screen now.
    void Apply();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Apply(); }

  private:
    float fit_ = 1;
    Engine::Vector3 own_{1, 1, 1};
    Engine::Vector3 written_{1, 1, 1};
    bool wrote_ = false;
};

}  // namespace Quillomb::Menu
