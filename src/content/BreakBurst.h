#pragma once
// The break effect of a knocked prop: its splinters (the look of the object) burst out and
// spin, growing from half size to 1.3 times it in the first third of `seconds` and shrinking
// away by the end. Game seconds: it stands still while the game is paused. It starts again whenever
// its object is enabled (taken from the pool).

#include "engine/core/Component.h"

namespace Quillomb::Content {

class BreakBurst : public Engine::Behaviour {
  public:
    /// Game seconds from the burst to the splinters' end.
    float seconds = 1.5f;
    /// Degrees per second of spin about the vertical.
    float spin = 240;

    /// Seconds since the burst.
    float elapsed() const { return elapsed_; }
    /// The scale `t` seconds after the burst: 0.5 growing to 1.3 by a third of `seconds`, then
    /// down to 0 at the end (and after).
    float ScaleAt(float t) const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    float elapsed_ = 0;
};

}  // namespace Quillomb::Content
