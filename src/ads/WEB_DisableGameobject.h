#pragma once
// Marks an object that web builds hide; it does nothing in this build.

#include "engine/core/World.h"

namespace Quillomb::Utils {

class WEB_DisableGameobject : public Engine::Behaviour {};

}  // namespace Quillomb::Utils
