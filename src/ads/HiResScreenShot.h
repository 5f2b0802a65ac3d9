#pragma once
// A tool for large screenshots in other builds; it does nothing in this build.

#include "engine/core/World.h"

namespace Quillomb::Utils {

class HiResScreenShot : public Engine::Behaviour {
  public:
    int resWidth = 1920;
    int resHeight = 1080;
    Engine::Ref<Engine::Component> targetCamera;
    bool takeHiResShot = false;
};

}  // namespace Quillomb::Utils
