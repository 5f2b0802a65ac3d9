#include "content/BreakBurst.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Quillomb::Content {

float BreakBurst::ScaleAt(float t) const {
    if (seconds <= 0 || t >= seconds) return 0;
    const float grow = seconds / 3;
    if (t < grow) return 0.5f + 0.8f * (t / grow);
    return 1.3f * (1 - (t - grow) / (seconds - grow));
}

void BreakBurst::OnEnable() {
    elapsed_ = 0;
    const float s = ScaleAt(0);
    transform().SetLocalScale({s, s, s});
}

void BreakBurst::Update() {
    if (elapsed_ >= seconds) return;
    const float dt = world().time().deltaTime();
    elapsed_ = std::min(elapsed_ + dt, seconds);
    // A sliver of scale rather than none: a zero scale leaves the look no normals to light.
    const float s = std::max(ScaleAt(elapsed_), 1e-3f);
    transform().SetLocalScale({s, s, s});
    transform().Rotate({0, spin * dt, 0});
}

}  // namespace Quillomb::Content
