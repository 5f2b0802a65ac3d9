/*
 * Lays out a quest screen for either orientation by moving the picture between two parents: inside
 * the right container above the description when upright, beside that container when wide. Each
 * fit sets anchors first and insets after, then Rebuild refreshes the picture and applies its
 * aspect ratio at once. LateUpdate repeats the aspect step every frame, so it also follows size
 * changes that do not switch the orientation.
 */
#include "menu/QuestGUIMenuFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Menu::Customization {

namespace {
// Without a root canvas, the screen size stands in for the canvas size.
Engine::Vector2 CanvasSizeOf(Engine::World& world, const Engine::RectTransform& rect) {
    const Engine::Vector2 screen = world.Service<Engine::Rendering>().screenSize();
    const Engine::Canvas* canvas = rect.rootCanvas();
    return canvas ? canvas->CanvasSize(screen) : screen;
}
}  // namespace

void QuestGUIMenuFitter::FitMenuToPortrait() {
    if (containerRight) {
        ChangeRectPosition(*containerRight, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Offsets are insets from the stretched anchors: in a parent of 1000 by 2000 the container
        // becomes 880 by 1700.
        containerRight->SetOffsetMin({60, 200});
        containerRight->SetOffsetMax({-60, -100});
    }
    if (rawImageRectContainer && containerRight) {
        // The new parent's canvas size is passed so that the placement can be kept; the lines
        // below then replace that placement with the upright one.
        rawImageRectContainer->SetParentKeepingPlacement(&containerRight->transform(),
                                                         CanvasSizeOf(world(), *containerRight));
        rawImageRectContainer->transform().SetAsFirstSibling();
        // The upper part of the container: the description and the buttons stand below it.
        ChangeRectPosition(*rawImageRectContainer, {0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                           {0, 0});
        rawImageRectContainer->SetOffsetMin({0, 0});
        rawImageRectContainer->SetOffsetMax({0, 0});
        // The upper part's height is the fixed measure here, and the width follows from the aspect
        // ratio.
        if (auto* keeper =
                rawImageRectContainer->gameObject().GetComponent<Engine::AspectRatioFitter>())
            keeper->aspectMode = Engine::AspectRatioFitter::AspectMode::HeightControlsWidth;
    }
    if (descriptionRect) {
        ChangeRectPosition(*descriptionRect, {0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The lower inset keeps a strip of kButtonsHeight free under the description.
        descriptionRect->SetOffsetMin({0, kButtonsHeight});
        descriptionRect->SetOffsetMax({0, 0});
    }
    Rebuild();
}

void QuestGUIMenuFitter::FitMenuToLandscape() {
    if (containerRight) {
        // The container starts at 40 percent of the width, where the picture's share ends: in a
        // parent 2000 wide it runs from 820 to 1980.
        ChangeRectPosition(*containerRight, {0.4f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        containerRight->SetOffsetMin({20, 60});
        containerRight->SetOffsetMax({-20, -90});
    }
    if (rawImageRectContainer && containerAll) {
        // The picture has to leave the right container, or its anchors below would be measured
        // within that container.
        rawImageRectContainer->SetParentKeepingPlacement(&containerAll->transform(),
                                                         CanvasSizeOf(world(), *containerAll));
        rawImageRectContainer->transform().SetAsLastSibling();
        // Now the width is fixed, so the ratio determines the height instead.
        if (auto* keeper =
                rawImageRectContainer->gameObject().GetComponent<Engine::AspectRatioFitter>())
            keeper->aspectMode = Engine::AspectRatioFitter::AspectMode::WidthControlsHeight;
        ChangeRectPosition(*rawImageRectContainer, {0, 0}, {0.4f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rawImageRectContainer->SetOffsetMin({80, 0});
        rawImageRectContainer->SetOffsetMax({-80, 0});
        rawImageRectContainer->anchoredPosition = {0, 0};
    }
    if (descriptionRect) {
        ChangeRectPosition(*descriptionRect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        descriptionRect->SetOffsetMin({0, kButtonsHeight});
        descriptionRect->SetOffsetMax({0, 0});
    }
    Rebuild();
}

void QuestGUIMenuFitter::Rebuild() {
    if (!rawImageRectContainer) return;
    // Off and on again: its layout is rebuilt at once.
    Engine::GameObject& go = rawImageRectContainer->gameObject();
    // The earlier state is restored, so a picture that was hidden stays hidden.
    const bool active = go.activeSelf();
    go.SetActive(false);
    go.SetActive(active);
    // Called directly so that the aspect ratio is right without waiting for the frame's own late
    // update.
    LateUpdate();
}

void QuestGUIMenuFitter::LateUpdate() {
    if (!rawImageRectContainer) return;
    if (auto* keeper =
            rawImageRectContainer->gameObject().GetComponent<Engine::AspectRatioFitter>())
        keeper->Apply(CanvasSizeOf(world(), *rawImageRectContainer));
}

}  // namespace Quillomb::Menu::Customization
