#pragma once
// A point of a two-way path, linked by the game's scenes; nothing reads it during play.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillomb::Utils {

class Point : public Engine::Component {
  public:
    Engine::Ref<Point> nextPoint;
    Engine::Ref<Point> previousPoint;
};

}  // namespace Quillomb::Utils
