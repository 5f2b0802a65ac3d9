#pragma once
// The customization menu's fitter: in landscape the menu is a centred box with the model's
// picture at the top, the change buttons on its left and both slider groups shown; in portrait
// the menu fills the screen (with margins), the picture takes the upper part, the change
// buttons the lower half, and the slider groups are hidden.
//
// For the screen that uses it: add it to the menu's root object and set the six references;
// it lays the menu out on every enabling and again whenever the orientation class changes.

#include "engine/core/Ref.h"
#include "menu/MenuFitter.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Quillomb::Menu::Customization {

class CustomizationMenuFitter : public MenuFitter {
  public:
    Engine::Ref<Engine::RectTransform> container;
    Engine::Ref<Engine::RectTransform> rewardButton;
    Engine::Ref<Engine::RectTransform> containerForModelChanges;
    Engine::Ref<Engine::RectTransform> rawImageRectContainer;
    Engine::Ref<Engine::GameObject> sliderGroup1;
    Engine::Ref<Engine::GameObject> sliderGroup2;

    int GetRefreshFrequency() const override { return 10; }
    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;
};

}  // namespace Quillomb::Menu::Customization
