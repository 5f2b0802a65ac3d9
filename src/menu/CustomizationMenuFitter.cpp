/*
 * Arranges the customization menu for one orientation at a time. Landscape places boxes of fixed
 * size about point anchors; portrait spans shares of the parent and uses the offsets as margins.
 * An empty reference skips only its own part.
 */
#include "menu/CustomizationMenuFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Menu::Customization {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
void Stretch(Engine::RectTransform& rect, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
             Engine::Vector2 offsetMin, Engine::Vector2 offsetMax) {
    // The anchors go first because the offsets set next are measured from them.
    MenuFitter::ChangeRectPosition(rect, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
}
}  // namespace

void CustomizationMenuFitter::FitMenuToLandscape() {
    const Engine::Vector2 c{0.5f, 0.5f}, top{0.5f, 1};
    if (container) ChangeRectPosition(*container, c, c, c, {0, -59.5f}, {1555.6f, 886.1f});
    if (containerForModelChanges)
        ChangeRectPosition(*containerForModelChanges, c, c, c, {-500, 166}, {100, 495});
    if (rawImageRectContainer)
        ChangeRectPosition(*rawImageRectContainer, top, top, c, {41, -520}, {600, 600});
    if (rewardButton) ChangeRectPosition(*rewardButton, top, top, c, {5, -143}, {369.9f, 120});
    Show(sliderGroup1, true);
    Show(sliderGroup2, true);
}

void CustomizationMenuFitter::FitMenuToPortrait() {
    // The upper offset is negative because it runs inwards: 100 free at the left, right and
    // bottom, 200 at the top.
    if (container) Stretch(*container, {0, 0}, {1, 1}, {100, 100}, {-100, -200});
    // In a parent 1000 high the buttons span 50 to 500 and the picture below 500 to 850, so the
    // two meet without overlapping.
    if (containerForModelChanges)
        Stretch(*containerForModelChanges, {0, 0.05f}, {1, 0.5f}, {0, 0}, {0, 0});
    if (rawImageRectContainer) {
        Stretch(*rawImageRectContainer, {0, 0.5f}, {1, 0.85f}, {0, 0}, {0, 0});
        rawImageRectContainer->anchoredPosition = {0, 0};
    }
    Show(sliderGroup1, false);
    Show(sliderGroup2, false);
}

}  // namespace Quillomb::Menu::Customization
