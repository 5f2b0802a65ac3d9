#include "content/HudScreen.h"

#include "hud/GUIComboCounter.h"
#include "hud/HUDController.h"

namespace Quillomb::Content {

namespace {

// A bar of `size` at `position` (top left anchored): a dark frame and a fill of `color` that
// empties from the right.
Engine::Image& HudBar(SceneBuilder& b, Transform& parent, const std::string& name, Vector2 position,
                      Vector2 size, Engine::Color color) {
    GameObject& frame = b.Ui(parent, name, kTopLeft, position, size);
    frame.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.5f);
    auto& fill = b.Ui(frame.transform(), "Fill", kStretch).AddComponent<Engine::Image>();
    fill.color = color;
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    return fill;
}

}  // namespace

void HudWidgets::WireHud(Game::HUDController& hud) const {
    hud.healthIconImage = healthIcon;
    hud.healthNormalSprite = "healthIcon";
    hud.healthInvincibleSprite = "healthInvincibleIcon";
    hud.energyIconImage = energyIcon;
    hud.energyParentRectTransform = energyParent;
    hud.energyIconImageWarningColor = Engine::Color(1, 0.25f, 0.15f, 1);
    hud.energyNormalSprite = "energyIcon";
    hud.energyInfiniteSprite = "energyInfiniteIcon";
    hud.xpBottomImageRectTransform = xpFill;
    hud.foodText = food;
    hud.coinsText = coins;
    hud.levelText = level;
    hud.healthImage = healthBar;
    hud.energyImage = energyBar;
}

void HudWidgets::WireCombo(Game::GUIComboCounter& combo, float cooldown) const {
    combo.totalScores = totalScores;
    combo.comboTextStatic = comboTextStatic;
    combo.comboCooldown = cooldown;
    combo.comboText = comboText;
    combo.comboHitGameobject = comboHit;
    combo.comboHitImage = comboHitImage;
}

// Health and energy with their icons, coins and food at the top left; the XP bar along the
// bottom; the running score and the combo display at the top right, under the pause button.
HudWidgets BuildHudWidgets(SceneBuilder& b, Transform& hud) {
    HudWidgets w;
    w.healthIcon =
        &b.Ui(hud, "HealthIcon", kTopLeft, {60, -70}, {56, 56}).AddComponent<Engine::Image>();
    w.healthIcon->color = Engine::Color(0.95f, 0.3f, 0.3f, 1);
    w.healthIcon->raycastTarget = false;
    w.healthBar =
        &HudBar(b, hud, "HealthBar", {270, -70}, {320, 30}, Engine::Color(0.85f, 0.15f, 0.15f, 1));
    GameObject& energyParent = b.Ui(hud, "EnergyIconParent", kTopLeft, {60, -140}, {56, 56});
    w.energyParent = energyParent.GetComponent<Engine::RectTransform>();
    // White at rest: the low-energy warning tints it and returns it to white.
    w.energyIcon =
        &b.Ui(energyParent.transform(), "EnergyIcon", kStretch).AddComponent<Engine::Image>();
    w.energyIcon->raycastTarget = false;
    w.energyBar =
        &HudBar(b, hud, "EnergyBar", {270, -140}, {320, 30}, Engine::Color(0.95f, 0.8f, 0.2f, 1));
    auto icon = [&](const std::string& name, const char* sprite, Vector2 position,
                    Engine::Color color) {
        auto& image = b.Ui(hud, name, kTopLeft, position, {36, 36}).AddComponent<Engine::Image>();
        image.sprite = sprite;
        image.color = color;
        image.preserveAspect = true;
        image.raycastTarget = false;
    };
    icon("CoinIcon", "coinIcon", {60, -205}, Engine::Color(1, 0.85f, 0.1f, 1));
    w.coins = &b.Label(hud, "CoinsText", "0", kTopLeft, {160, -205}, {140, 40}, TextRole::Body);
    icon("FoodIcon", "foodIcon", {60, -255}, Engine::Color(0.85f, 0.55f, 0.35f, 1));
    w.food = &b.Label(hud, "FoodText", "0", kTopLeft, {160, -255}, {140, 40}, TextRole::Body);

    GameObject& xpBar = b.Ui(hud, "XpBar", kBottomStretch, {0, 10}, {-40, 16});
    xpBar.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.5f);
    GameObject& xpFill = b.Ui(xpBar.transform(), "XpFill", kStretch);
    auto& xpImage = xpFill.AddComponent<Engine::Image>();
    xpImage.color = Engine::Color(0.3f, 0.6f, 1, 1);
    xpImage.raycastTarget = false;
    w.xpFill = xpFill.GetComponent<Engine::RectTransform>();
    w.xpFill->anchorMax = {0, 1};

    w.level =
        &b.Label(hud, "LevelText", "", {{0, 0}, {0, 0}}, {120, 46}, {200, 36}, TextRole::Small);
    w.level->alignment = Engine::TextAnchor::MiddleLeft;
    w.level->raycastTarget = false;
    auto& scoreLabel = b.Label(hud, "ScoreLabel", b.Texts().Get("Score"), kTopRight, {-290, -120},
                               {120, 50}, TextRole::Small);
    scoreLabel.alignment = Engine::TextAnchor::MiddleRight;
    scoreLabel.raycastTarget = false;
    w.totalScores =
        &b.Label(hud, "TotalScores", "0", kTopRight, {-150, -120}, {260, 50}, TextRole::Body);
    w.comboHit = &b.Ui(hud, "ComboHit", kTopRight, {-150, -180}, {260, 56});
    w.comboHitImage = &w.comboHit->AddComponent<Engine::Image>();
    w.comboHitImage->color = Engine::Color(0.15f, 0.2f, 0.15f, 0.9f);
    w.comboHitImage->raycastTarget = false;
    w.comboTextStatic = &b.Label(w.comboHit->transform(), "ComboTextStatic", b.Texts().Get("Combo"),
                                 kCenter, {-40, 0}, {160, 50}, TextRole::Body);
    w.comboText = &b.Label(w.comboHit->transform(), "ComboText", "", kCenter, {80, 0}, {80, 50},
                           TextRole::Body);
    for (Engine::Text* label : {w.comboTextStatic, w.comboText})
        label->raycastTarget = false;
    return w;
}

}  // namespace Quillomb::Content
