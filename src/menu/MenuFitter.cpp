/*
 * Picks a portrait or landscape layout from the screen ratio and calls the subclass hook only when
 * the recorded class differs from the new one.
 */
#include "menu/MenuFitter.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Menu {

float MenuFitter::ScreenRatio(Engine::World& world) {
    const auto& app = world.Service<Engine::Application>();
    return static_cast<float>(app.screenWidth()) / static_cast<float>(app.screenHeight());
}

bool MenuFitter::IsInLandscape(Engine::World& world) {
    return ScreenRatio(world) > DefaultAspectWidthHeight;
}

void MenuFitter::FitMenu() {
    // A ratio equal to the threshold counts as portrait. With 1.2, a 1920 by 1080 screen gives
    // about 1.78, landscape, and 1080 by 1920 gives about 0.56, portrait.
    if (ScreenRatio(world()) > aspectWidthHeight) {
        if (isInPortraitMode && !*isInPortraitMode) return;
        FitMenuToLandscape();
        isInPortraitMode = false;
    } else {
        if (isInPortraitMode && *isInPortraitMode) return;
        FitMenuToPortrait();
        isInPortraitMode = true;
    }
}

void MenuFitter::OnEnable() {
    isInPortraitMode.reset();
    FitMenu();
}

void MenuFitter::Update() {
    const int f = GetRefreshFrequency();
    // The test for a positive f comes first, so a subclass returning 0 turns the polling off
    // instead of dividing by zero.
    if (f > 0 && world().time().frameCount() % f == 0) FitMenu();
}

void MenuFitter::ChangeRectPosition(Engine::RectTransform& rect, Engine::Vector2 anchorMin,
                                    Engine::Vector2 anchorMax, Engine::Vector2 pivot,
                                    Engine::Vector2 anchoredPosition, Engine::Vector2 sizeDelta) {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
}

}  // namespace Quillomb::Menu
