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
    frame.AddComponent<Engine::Image>().color = b.Theme().colours.barTrack;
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
    hud.energyIconImageWarningColor = warning;
    hud.energyNormalSprite = "energyIcon";
    hud.energyInfiniteSprite = "energyInfiniteIcon";
    hud.xpBottomImageRectTransform = xpFill;
    hud.foodText = food;
    hud.coinsText = coins;
    hud.levelText = level;
    hud.healthImage = healthBar;
    hud.energyImage = energyBar;
}

// The cooldown is a parameter because it comes from the scene's values and not from a widget.
void HudWidgets::WireCombo(Game::GUIComboCounter& combo, float cooldown) const {
    combo.totalScores = totalScores;
    combo.comboTextStatic = comboTextStatic;
    combo.comboCooldown = cooldown;
    combo.comboText = comboText;
    // The object and the image on it are passed separately: the first can switch the whole combo
    // display, the second reaches its background.
    combo.comboHitGameobject = comboHit;
    combo.comboHitImage = comboHitImage;
}

// Health and energy with their icons, coins and food at the top left; the XP bar along the
// bottom; the running score and the combo display at the top right, under the pause button.
HudWidgets BuildHudWidgets(SceneBuilder& b, Transform& hud) {
    HudWidgets w;
    w.warning = b.Theme().colours.bad;
    w.healthIcon =
        &b.Ui(hud, "HealthIcon", kTopLeft, {60, -70}, {56, 56}).AddComponent<Engine::Image>();
    w.healthIcon->color = b.Theme().colours.health;
    w.healthIcon->raycastTarget = false;
    w.healthBar = &HudBar(b, hud, "HealthBar", {270, -70}, {320, 30}, b.Theme().colours.health);
    GameObject& energyParent = b.Ui(hud, "EnergyIconParent", kTopLeft, {60, -140}, {56, 56});
    w.energyParent = energyParent.GetComponent<Engine::RectTransform>();
    // White at rest: the low-energy warning tints it and returns it to white.
    w.energyIcon =
        &b.Ui(energyParent.transform(), "EnergyIcon", kStretch).AddComponent<Engine::Image>();
    w.energyIcon->raycastTarget = false;
    w.energyBar = &HudBar(b, hud, "EnergyBar", {270, -140}, {320, 30}, b.Theme().colours.energy);
    auto icon = [&](const std::string& name, const char* sprite, Vector2 position,
                    Engine::Color color) {
        auto& image = b.Ui(hud, name, kTopLeft, position, {48, 48}).AddComponent<Engine::Image>();
        image.sprite = sprite;
        image.color = color;
        image.preserveAspect = true;
        image.raycastTarget = false;
    };
    icon("CoinIcon", "coinIcon", {60, -205}, b.Theme().colours.coins);
    // The counters in the heading size: upright, the left column is drawn at 0.7 of it.
    w.coins = &b.Label(hud, "CoinsText", "0", kTopLeft, {170, -205}, {160, 56}, TextRole::Heading,
                       TextTone::Coins);
    icon("FoodIcon", "foodIcon", {60, -262}, b.Theme().colours.food);
    w.food = &b.Label(hud, "FoodText", "0", kTopLeft, {170, -262}, {160, 56}, TextRole::Heading);

    // Thick enough to read how far the next level is.
    GameObject& xpBar = b.Ui(hud, "XpBar", kBottomStretch, {0, 14}, {-40, 26});
    xpBar.AddComponent<Engine::Image>().color = b.Theme().colours.barTrack;
    GameObject& xpFill = b.Ui(xpBar.transform(), "XpFill", kStretch);
    auto& xpImage = xpFill.AddComponent<Engine::Image>();
    xpImage.color = b.Theme().colours.xp;
    xpImage.raycastTarget = false;
    w.xpFill = xpFill.GetComponent<Engine::RectTransform>();
    w.xpFill->anchorMax = {0, 1};

    w.level = &b.Label(hud, "LevelText", "", {{0, 0}, {0, 0}}, {140, 50}, {240, 44}, TextRole::Body,
                       TextTone::Heading);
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
    StylePanel(b.Theme(), *w.comboHitImage, PanelKind::HudBacking);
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
