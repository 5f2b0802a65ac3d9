#pragma once
// Marks an object that the Amazon store build hides; it does nothing in this build.

#include "engine/core/World.h"

namespace Quillomb::Utils {

class SetInactiveForAMAZON : public Engine::Behaviour {};

}  // namespace Quillomb::Utils
