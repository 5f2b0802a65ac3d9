#pragma once
// The HUD's fitter: in portrait the left column shrinks to 70 %, the level text moves from the
// top right to under the left column and the bonus offer moves down.

#include "engine/core/Ref.h"
#include "menu/MenuFitter.h"

namespace Engine {
class RectTransform;
}

class HudMenuFitter : public Quillomb::Menu::MenuFitter {
  public:
    Engine::Ref<Engine::RectTransform> leftHUD;
    /// Its object's Text is aligned with the layout.
    Engine::Ref<Engine::RectTransform> levelTextRect;
    Engine::Ref<Engine::RectTransform> rewardsContainerRectTransform;

    int GetRefreshFrequency() const override { return 31; }
    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;
};
