#pragma once
// The HUD's bars and counters: health and energy with their icons, coins and food, the XP bar
// and the score with the combo display.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GUIComboCounter;
class HUDController;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

constexpr Anchors kTopLeft{{0, 1}, {0, 1}};
constexpr Anchors kBottomStretch{{0, 0}, {1, 0}};

struct HudWidgets {
    Engine::Image* healthIcon = nullptr;
    Engine::Image* healthBar = nullptr;
    Engine::Image* energyIcon = nullptr;
    Engine::RectTransform* energyParent = nullptr;
    Engine::Image* energyBar = nullptr;
    Engine::RectTransform* xpFill = nullptr;
    Engine::Text* coins = nullptr;
    Engine::Text* food = nullptr;
    Engine::Text* totalScores = nullptr;
    Engine::Text* level = nullptr;
    GameObject* comboHit = nullptr;
    Engine::Image* comboHitImage = nullptr;
    Engine::Text* comboText = nullptr;
    Engine::Text* comboTextStatic = nullptr;

    /// The energy icon's low-energy colour.
    Engine::Color warning;
    void WireHud(Game::HUDController& hud) const;
    void WireCombo(Game::GUIComboCounter& combo, float cooldown) const;
};

/// Builds the widgets under `hud` (a stretched panel of the HUD canvas).
HudWidgets BuildHudWidgets(SceneBuilder& b, Transform& hud);

}  // namespace Quillomb::Content
