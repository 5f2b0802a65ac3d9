#pragma once
// A third-person camera rig: the object it sits on (usually the one with the Camera) keeps
// behind and above `target` and looks at a point just above it.
//
// Where it wants to be. Seen from the target's position, the camera sits on a boom of length
// sqrt(distance² + height²): pointing `distance` metres behind the target along its horizontal
// forward axis and `height` metres up when nobody orbits it. Orbit(yaw, pitch) turns the boom
// about the vertical (positive yaw: clockwise seen from above) and tilts it up or down (positive
// pitch: higher), the tilt held so that the boom's elevation stays within [minPitch, maxPitch]
// degrees. The orbit is kept relative to the target's heading, so it turns with the target;
// once nobody has orbited for `recenterDelay` real seconds and the target moves (faster than
// `recenterSpeed` metres per second), it eases back to behind at `recenterSharpness`.
//
// Following. Each LateUpdate (so after everything moved the target this frame) the rig follows
// with exponential damping over the frame's unscaled time dt (it keeps settling while the game
// is paused): the point it orbits moves the fraction 1 - exp(-sharpness * dt) of the way to the
// target's position, and the boom's direction about the vertical the fraction
// 1 - exp(-turnSharpness * dt) of the shortest turn to the wanted one, so that a sharp turn of
// the target swings the camera around it instead of cutting across it. Then the camera looks at
// the target's position raised by `lookHeight`. On its first frame, and after Snap(), it jumps
// straight to the wanted place. A target facing straight up or down keeps the last horizontal
// direction. Without a target it does nothing.
//
// Obstacles. With an `obstacleMask` (solid ground: what the camera must not pass through), a
// sphere of `collisionRadius` metres (a ray when 0) is swept from the look point to the followed
// place against those layers (triggers ignored); when it meets something, the camera stands
// `obstacleMargin` metres short of where the sphere touched, but no nearer than `minDistance`
// to the look point. Pulling in is immediate; when the way clears again the camera eases back
// out along the boom at `returnSharpness`. Whatever the cast says, the camera does not end
// inside one of those colliders: a place where the sphere overlaps one (an obstacle around the
// look point itself, which a sweep does not see) moves in along the boom to the first clear
// place; when there is none short of `minDistance`, the camera rises from there until it is
// clear (a hill right behind the target lifts it rather than pulling it into the target's back).
//
// Fading. What stands on `fadeMask` layers (tree crowns and trunks, animals) does not pull the
// camera in: it is faded instead. Every LateUpdate, after the camera is placed, spheres of
// `fadeRadius` metres along the lines from the look point and from halfway between the target
// and the look point to the camera (every `fadeRadius` metres, starting one radius out from the
// target's end) and a sphere of `nearFadeDistance` around the camera find the non-trigger
// colliders on those layers, leaving out the target's own (on it or below it). Each such collider
// stands for the renderers on its object and below it, or, when there are none there at all (active
// or not) and its layer is not its parent's, those on its parent and below it (a volume of its own
// kind under the body it belongs to). Their Renderer::opacity is eased towards `fadedOpacity`;
// where the collider is met nearer the camera than twice `nearFadeDistance`, towards less in
// proportion, down to 0 at `nearFadeDistance` and within it (a surface at the lens would fill the
// screen). It moves by 1 / `fadeSeconds` per real second; once nothing needs them faded they ease
// back to 1 the same way and are let go. Disabling the rig gives everything it faded its full
// opacity back at once.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace Engine {

class Collider;
class Renderer;
class Transform;

class ThirdPersonCamera : public Behaviour {
  public:
    Ref<Transform> target;
    float distance = 8.5f;
    float height = 4.5f;
    float lookHeight = 1.2f;
    /// Per second, for the orbited point's position; 0 never moves, large values follow
    /// rigidly.
    float sharpness = 4;
    /// Per second, for the boom's direction about the vertical.
    float turnSharpness = 9;
    /// Physics layers that block the view and pull the camera in (0: none).
    int obstacleMask = 0;
    /// Radius of the sphere swept against obstacles, metres (0: a ray).
    float collisionRadius = 0.3f;
    float obstacleMargin = 0.1f;
    /// Metres from the look point that the pull leaves the camera at least.
    float minDistance = 2.5f;
    /// Per second, for easing back out once an obstacle is gone.
    float returnSharpness = 3;
    /// Limits of the boom's elevation, degrees above the horizontal.
    float minPitch = -5, maxPitch = 70;
    /// Real seconds without Orbit before the orbit eases back behind a moving target.
    float recenterDelay = 2;
    /// Per second.
    float recenterSharpness = 1.5f;
    /// Metres per second above which the target counts as moving.
    float recenterSpeed = 0.5f;
    /// Physics layers whose colliders are faded, not avoided (0: none).
    int fadeMask = 0;
    /// Metres: radius of the spheres along the line of sight that find what to fade.
    float fadeRadius = 0.5f;
    /// Opacity of what stands between the camera and the look point (0..1).
    float fadedOpacity = 0.3f;
    /// Metres around the camera within which what it fades goes out entirely.
    float nearFadeDistance = 1.5f;
    /// Real seconds a renderer takes to go from fully drawn to fully out, or back.
    float fadeSeconds = 0.2f;

    /// A renderer the rig fades, with the opacity it gave it in the last LateUpdate.
    struct Faded {
        Ref<Renderer> renderer;
        float opacity = 1;
    };
    /// The renderers the rig fades now (fading out, faded, or easing back in). Transient.
    const std::vector<Faded>& faded() const { return faded_; }
    /// The colliders that stood in the way in the last LateUpdate (see Fading). Transient.
    const std::vector<Ref<Collider>>& fading() const { return fading_; }

    /// The place the rig is heading for now (where it is once settled and unobstructed).
    Vector3 WantedPosition() const;
    /// Jumps to the wanted place on the next LateUpdate.
    void Snap() { snap_ = true; }
    /// Turns the boom by `yawDegrees` about the vertical and tilts it by `pitchDegrees` (see the
    /// header comment); restarts the recenter delay.
    void Orbit(float yawDegrees, float pitchDegrees);
    /// The orbit now: degrees about the vertical from behind the target, and degrees of tilt
    /// added to the rest elevation (after the limits).
    float orbitYaw() const { return orbitYaw_; }
    float orbitPitch() const { return orbitPitch_; }
    /// Metres from the look point to the camera along the boom now, and what the boom would
    /// be without obstacles.
    float currentDistance() const { return current_; }
    float freeDistance() const { return current_ + pull_; }
    /// True while an obstacle holds the camera nearer than the free boom (by 5 cm or more).
    bool pulledIn() const { return pull_ > 0.05f; }
    /// The collider that stopped the sweep in the last LateUpdate (nullptr: none, or gone).
    /// Transient.
    Collider* obstacle() const { return obstacle_.get(); }

  protected:
    void LateUpdate() override;
    void OnDisable() override;

  private:
    /// The target's horizontal heading in degrees (atan2 of forward x and z), or the last one.
    float Heading() const;
    /// The elevation of the boom, degrees, with the orbit's tilt, within the limits.
    float Elevation() const;
    /// The boom's offset from the orbited point for direction `yaw` (degrees, the way the boom
    /// points about the vertical).
    Vector3 Boom(float yaw) const;
    /// How far from `look` towards `place` the camera may stand.
    float Allowed(Vector3 look, Vector3 place) const;
    /// Whether the camera's sphere at `p` overlaps an obstacle.
    bool Inside(Vector3 p) const;
    /// Finds what stands between `look` and the camera at `eye` and eases the opacities over
    /// `dt` real seconds.
    void Fade(Vector3 look, Vector3 eye, float dt);
    float heading_ = 0;
    float yaw_ = 0;
    float orbitYaw_ = 0, orbitPitch_ = 0;
    float sinceOrbit_ = 1e9f;
    Vector3 pivot_;
    Vector3 lastTarget_;
    float current_ = 0, pull_ = 0;
    mutable Ref<Collider> obstacle_;
    std::vector<Faded> faded_;
    std::vector<Ref<Collider>> fading_;
    bool snap_ = true;
};

}  // namespace Engine
