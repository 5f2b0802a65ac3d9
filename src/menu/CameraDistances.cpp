/*
 * Writes the far plane and the per-layer culling distances to the camera; an object without a
 * camera is left alone.
 */
#include "menu/CameraDistances.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Quillomb::Utils {

float PlatformDependentCameraDistances::Distance() const {
    const auto& app = world().Service<Engine::Application>();
    // Both tests are needed: a phone's browser is WebGL too, and without the second it would get
    // webDistance.
    const bool desktopBrowser =
        app.platform() == Engine::RuntimePlatform::WebGL && !app.isMobilePlatform();
    return desktopBrowser ? webDistance : mobileDistance;
}

void PlatformDependentCameraDistances::Start() {
    if (auto* camera = GetComponent<Engine::Camera>()) camera->farClipPlane = Distance();
}

void CameraCullDistances::Start() {
    if (auto* camera = GetComponent<Engine::Camera>()) camera->layerCullDistances = distances;
}

}  // namespace Quillomb::Utils
