#pragma once
// Turns the pointer into orbiting for a ThirdPersonCamera on the same object (or `rig`), each
// Update while the game runs (time scale above 0):
//  - the mouse dragged with the right button held, from anywhere;
//  - the mouse dragged with the left button held, when the press was not taken by the UI (the
//    window passes such presses on as the game's left button) and landed on no UI graphic;
//    only once it has moved `dragThreshold` pixels, so that a click (an attack) does not nudge
//    the camera;
//  - one finger dragged on the free part of a touch screen: a touch that began on no UI graphic
//    (not the joystick's area, not a button). Other fingers are left alone; the first free one
//    orbits until it lifts.
//  - the pad's right stick.
// A drag to the right turns the view to the right, a drag up tilts it up. Degrees per pixel:
// `mouseDegreesPerPixel` for the mouse; for a finger, `touchDegreesPerScreen` for a drag across
// the whole width of the screen, so that a finger turns the view alike on any pixel density.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class ThirdPersonCamera;

class CameraOrbitInput : public Behaviour {
  public:
    /// The rig to turn; the one on this object when not set.
    Ref<ThirdPersonCamera> rig;
    float mouseDegreesPerPixel = 0.3f;
    float touchDegreesPerScreen = 240;
    /// Degrees per game second the pad's right stick turns the view at full deflection (the
    /// Input service's "Look Horizontal" and "Look Vertical" axes).
    float padDegreesPerSecond = 150;
    /// Pixels a left-button drag travels before it orbits.
    float dragThreshold = 8;

    /// True while a drag is turning the camera.
    bool orbiting() const { return right_ || leftDragging_ || finger_ >= 0; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    bool OverUi(Vector2 screenPoint) const;
    void Stop();
    bool right_ = false;
    bool left_ = false, leftDragging_ = false;
    Vector2 mouseLast_, leftFrom_;
    int finger_ = -1;
};

}  // namespace Engine
