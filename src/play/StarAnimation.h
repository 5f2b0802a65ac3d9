#pragma once
// The reward windows' entrance on real time: three stars fade in from three times their size,
// then the window's button grows in.

#include <array>

#include "engine/core/Ref.h"

namespace Engine {
class Image;
class Transform;
class Tweens;
}  // namespace Engine

namespace Quillomb::Game {

/// Stars become transparent white at 3x their scale and fade to opaque white at their normal
/// size over 0.8 real seconds after 1.2, 2.0 and 2.8 s; `button` starts at scale 0 and grows
/// to 1 over 1 real second after 3.1 s. Absent stars or button are skipped.
void PlayStarAnimation(Engine::Tweens& tweens,
                       const std::array<Engine::Ref<Engine::Image>, 3>& stars,
                       Engine::Transform* button);

}  // namespace Quillomb::Game
