/*
 * Applies one orientation's pivot and field of view; each reference is checked by itself, so a
 * missing one does not hold back the other.
 */
#include "menu/CameraFitter.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void CameraFitter::FitMenuToLandscape() {
    if (pivotCameraTransform) pivotCameraTransform->SetLocalPosition(landscapePivot);
    if (cameraToControl) cameraToControl->fieldOfView = kLandscapeFieldOfView;
}

void CameraFitter::FitMenuToPortrait() {
    if (pivotCameraTransform) pivotCameraTransform->SetLocalPosition(portraitPivot);
    if (cameraToControl) cameraToControl->fieldOfView = kPortraitFieldOfView;
}
