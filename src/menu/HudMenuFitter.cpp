/*
 * Switches the HUD between two fixed layouts. Both methods write the same properties, so either
 * can follow the other and leave nothing behind.
 */
#include "menu/HudMenuFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace {
void Align(const Engine::Ref<Engine::RectTransform>& rect, Engine::TextAnchor alignment) {
    if (!rect) return;
    if (auto* text = rect->gameObject().GetComponent<Engine::Text>()) text->alignment = alignment;
}
}  // namespace

void HudMenuFitter::FitMenuToLandscape() {
    if (leftHUD) leftHUD->SetLocalScale({1, 1, 1});
    // Anchors and pivot share the top right corner, so the text's right edge stays 491 units from
    // the parent's right edge at any width.
    if (levelTextRect)
        ChangeRectPosition(*levelTextRect, {1, 1}, {1, 1}, {1, 1}, {-491, -8}, {674.71f, 87.8f});
    Align(levelTextRect, Engine::TextAnchor::MiddleRight);
    if (rewardsContainerRectTransform)
        ChangeRectPosition(*rewardsContainerRectTransform, {0, 1}, {0, 1}, {0.5f, 0.5f},
                           {95.6001f, -409}, {165.6f, 206.1f});
}

void HudMenuFitter::FitMenuToPortrait() {
    if (leftHUD) leftHUD->SetLocalScale({0.7f, 0.7f, 1});
    if (levelTextRect)
        ChangeRectPosition(*levelTextRect, {0, 1}, {0, 1}, {0, 1}, {8.289856f, -142.9999f},
                           {557.3f, 160.9f});
    Align(levelTextRect, Engine::TextAnchor::MiddleLeft);
    // Only the height differs from landscape: 455.2 - 409 = 46.2 units lower.
    if (rewardsContainerRectTransform)
        ChangeRectPosition(*rewardsContainerRectTransform, {0, 1}, {0, 1}, {0.5f, 0.5f},
                           {95.6001f, -455.2f}, {165.6f, 206.1f});
}
