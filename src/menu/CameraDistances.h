#pragma once
// How far the camera on the same object draws: PlatformDependentCameraDistances sets its far
// clipping distance for the platform, CameraCullDistances its per-layer culling distances. Both
// act once, on their first frame.

#include <array>

#include "engine/core/Component.h"

namespace Quillomb::Utils {

class PlatformDependentCameraDistances : public Engine::Behaviour {
  public:
    float mobileDistance = 120;
    /// Used in the browser on a desktop (a browser on a touch screen counts as mobile).
    float webDistance = 250;

    /// The far clipping distance for the platform now.
    float Distance() const;

  protected:
    void Start() override;
};

class CameraCullDistances : public Engine::Behaviour {
  public:
    /// Metres per rendering layer; 0: the far clipping distance.
    std::array<float, 32> distances{};

  protected:
    void Start() override;
};

}  // namespace Quillomb::Utils
