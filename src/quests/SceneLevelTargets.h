#pragma once
// A marker on the objects that hold a scene's quest targets; it has no behaviour.

#include "engine/core/World.h"

namespace Quillomb::Data::Levels {

class SceneLevelTargets : public Engine::Component {};

}  // namespace Quillomb::Data::Levels
