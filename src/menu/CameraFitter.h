#pragma once
// A camera's fitter: landscape and portrait each have their pivot (the local position of the
// transform the camera hangs from) and vertical field of view (50 and 60 degrees).

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "menu/MenuFitter.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

class CameraFitter : public Quillomb::Menu::MenuFitter {
  public:
    static constexpr float kLandscapeFieldOfView = 50;
    static constexpr float kPortraitFieldOfView = 60;

    /// May be empty: then only the field of view changes.
    Engine::Ref<Engine::Transform> pivotCameraTransform;
    Engine::Ref<Engine::Camera> cameraToControl;
    Engine::Vector3 landscapePivot{0, 1.33f, 0.55f};
    Engine::Vector3 portraitPivot{0, 1.53f, 0.55f};

    int GetRefreshFrequency() const override { return 73; }
    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;
};
