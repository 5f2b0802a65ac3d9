/*
 * Polls mouse, pad and touches each Update and turns their movement into Orbit calls on one
 * ThirdPersonCamera. Presses and touches are claimed when they begin, and the claim is kept in
 * member flags until release, so where a drag began decides whether it orbits. Losing the rig, a
 * time scale of 0 or being disabled drops the claims.
 */
#include "engine/render/CameraOrbitInput.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/UIEventSystem.h"

namespace Engine {

bool CameraOrbitInput::OverUi(Vector2 screenPoint) const {
    const auto& app = world().Service<Application>();
    const Vector2 size{static_cast<float>(app.screenWidth()),
                       static_cast<float>(app.screenHeight())};
    return world().Service<UIEventSystem>().Raycast(screenPoint, size) != nullptr;
}

void CameraOrbitInput::Stop() {
    // mouseLast_ may go stale here: a new drag needs a new press, and the frame of that press does
    // not use the movement since mouseLast_.
    right_ = left_ = leftDragging_ = false;
    finger_ = -1;
}

void CameraOrbitInput::OnDisable() {
    Stop();
}

void CameraOrbitInput::Update() {
    ThirdPersonCamera* camera = rig.get();
    if (!camera) camera = GetComponent<ThirdPersonCamera>();
    if (!camera || !(world().time().timeScale() > 0)) {
        Stop();
        return;
    }
    const Input& input = world().Service<Input>();

    // The mouse.
    const Vector2 mouse = input.mousePosition();
    const Vector2 moved = mouse - mouseLast_;
    mouseLast_ = mouse;
    if (input.GetMouseButtonDown(1)) right_ = true;
    if (!input.GetMouseButton(1)) right_ = false;
    // A press on the UI leaves left_ false, so dragging off the graphic later does not start an
    // orbit.
    if (input.GetMouseButtonDown(0) && !OverUi(mouse)) {
        left_ = true;
        leftDragging_ = false;
        leftFrom_ = mouse;
    }
    if (!input.GetMouseButton(0)) left_ = leftDragging_ = false;
    // On crossing the threshold the whole travel since the press is applied at once, in place of
    // this frame's movement. With the press at x = 100 and the mouse now at 110, that is 10 * 0.3
    // = 3 degrees.
    if (left_ && !leftDragging_ && (mouse - leftFrom_).magnitude() >= dragThreshold) {
        leftDragging_ = true;
        const Vector2 sinceFrom = mouse - leftFrom_;
        camera->Orbit(sinceFrom.x * mouseDegreesPerPixel, -sinceFrom.y * mouseDegreesPerPixel);
    } else if ((right_ && !input.GetMouseButtonDown(1)) || (leftDragging_ && left_)) {
        // The frame of a right press is left out because its movement includes travel from before
        // the press. Both buttons held still give one Orbit.
        if (moved.x != 0 || moved.y != 0)
            camera->Orbit(moved.x * mouseDegreesPerPixel, -moved.y * mouseDegreesPerPixel);
    }

    // The pad's right stick: turns at padDegreesPerSecond at full deflection, up looks up.
    const float lookX = input.GetAxis("Look Horizontal"), lookY = input.GetAxis("Look Vertical");
    if (lookX != 0 || lookY != 0) {
        // A rate, unlike the drags, so it is scaled by frame time: full deflection for 0.02 s
        // turns 3 degrees.
        const float k = padDegreesPerSecond * world().time().deltaTime();
        camera->Orbit(lookX * k, -lookY * k);
    }

    // One finger on the free part of the screen.
    const auto& touches = input.touches();
    const bool fingerDown = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
        return t.fingerId == finger_ && t.phase != TouchPhase::Ended;
    });
    // Releasing before the loop lets a touch that begins this same frame take over.
    if (!fingerDown) finger_ = -1;
    const float width =
        static_cast<float>(std::max(1, world().Service<Application>().screenWidth()));
    for (const Touch& t : touches) {
        if (finger_ < 0 && t.phase == TouchPhase::Began && !OverUi(t.position)) {
            finger_ = t.fingerId;
            continue;
        }
        if (t.fingerId != finger_ || t.phase != TouchPhase::Moved) continue;
        // On a screen 1200 pixels wide this is 0.2 degrees per pixel, so a 100 pixel drag turns 20
        // degrees.
        const float k = touchDegreesPerScreen / width;
        camera->Orbit(t.deltaPosition.x * k, -t.deltaPosition.y * k);
    }
}

}  // namespace Engine
