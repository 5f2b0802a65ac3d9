/*
 * Lays out reward amounts as an icon with a label beside it, both sized from the height of the
 * row. The amount's kind picks sprite, colour and text tone together. The label starts empty, and
 * the caller writes the number into the returned text.
 */
#include "content/Amounts.h"

#include "content/Icons.h"

namespace Quillomb::Content {

Engine::Text& AmountLabel(SceneBuilder& b, Transform& parent, const std::string& name,
                          AmountKind kind, Anchors anchors, Vector2 position, Vector2 size,
                          TextRole role) {
    const bool coins = kind == AmountKind::Coins;
    GameObject& row = b.Ui(parent, name, anchors, position, size);
    const float side = size.y;
    auto& icon = b.Ui(row.transform(), coins ? "CoinIcon" : "XpIcon", kLeftMiddle, {side * 0.5f, 0},
                      {side, side})
                     .AddComponent<Engine::Image>();
    icon.sprite = coins ? "coinIcon" : "xpIcon";
    icon.color = coins ? b.Theme().colours.coins : b.Theme().colours.xp;
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    const float gap = side * 0.25f;
    // The stretched label gives up the icon's width and the gap: in a 200 by 40 row it is 150 wide
    // and shifted 25 right, so it covers 50 to 200.
    auto& label = b.Label(row.transform(), "Text", "", kStretch, {(side + gap) * 0.5f, 0},
                          {-(side + gap), 0}, role, coins ? TextTone::Coins : TextTone::Xp);
    label.alignment = Engine::TextAnchor::MiddleLeft;
    label.raycastTarget = false;
    return label;
}

Engine::Image& MarkVideoButton(SceneBuilder& b, Engine::Button& button) {
    return AddButtonIcon(b, button, "videoIcon");
}

}  // namespace Quillomb::Content
