#pragma once
// The quest offer window's fitter: in landscape the giver's picture stands on the left of the
// window and the description on the right; in portrait the picture moves into the description's
// container, above it.

#include "engine/core/Ref.h"
#include "menu/MenuFitter.h"

namespace Engine {
class RectTransform;
}

namespace Quillomb::Menu::Customization {

class QuestGUIMenuFitter : public MenuFitter {
  public:
    Engine::Ref<Engine::RectTransform> containerAll;
    Engine::Ref<Engine::RectTransform> containerRight;
    Engine::Ref<Engine::RectTransform> containerButtons;
    /// Holds the giver's picture; carries an Engine::AspectRatioFitter.
    Engine::Ref<Engine::RectTransform> rawImageRectContainer;
    /// The quest's description in `containerRight` (may be empty): under the picture in
    /// portrait, over the whole container above the buttons in landscape.
    Engine::Ref<Engine::RectTransform> descriptionRect;

    /// Canvas units kept free for the buttons under the description.
    static constexpr float kButtonsHeight = 110;

    int GetRefreshFrequency() const override { return 10; }
    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;

  protected:
    /// Keeps the picture's proportions as the window's size changes.
    void LateUpdate() override;

  private:
    void Rebuild();
};

}  // namespace Quillomb::Menu::Customization
