#include "content/Icons.h"

#include "engine/ui/RectTransform.h"

namespace Quillomb::Content {

Engine::Image& CoinIcon(SceneBuilder& b, Transform& parent, Anchors anchors, Vector2 position,
                        float side) {
    auto& icon =
        b.Ui(parent, "CoinIcon", anchors, position, {side, side}).AddComponent<Engine::Image>();
    icon.sprite = "coinIcon";
    icon.color = b.Theme().colours.coins;
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    return icon;
}

Engine::Image& AddButtonIcon(SceneBuilder& b, Engine::Button& button, const std::string& sprite,
                             std::optional<Engine::Color> tint) {
    auto* rect = button.gameObject().GetComponent<Engine::RectTransform>();
    const float height = rect ? rect->sizeDelta.y : 60;
    const float side = height * b.Theme().buttonIconScale, pad = (height - side) * 0.5f;
    auto& icon = b.Ui(button.transform(), "Icon", {{0, 0.5f}, {0, 0.5f}}, {pad + side * 0.5f, 0},
                      {side, side})
                     .AddComponent<Engine::Image>();
    icon.sprite = sprite;
    icon.color = tint ? *tint : b.Theme().colours.icon;
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    // The label keeps the rest of the button, its text centred there.
    Engine::Transform& t = button.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        Engine::GameObject& child = t.GetChild(i)->gameObject();
        if (child.name != "Text") continue;
        if (auto* label = child.GetComponent<Engine::RectTransform>()) {
            const float shift = pad + side;
            label->anchoredPosition.x += shift * 0.5f;
            label->sizeDelta.x -= shift;
        }
    }
    return icon;
}

Engine::Button& IconButton(SceneBuilder& b, Transform& parent, const std::string& name,
                           const std::string& sprite, Anchors anchors, Vector2 position,
                           float size) {
    GameObject& go = b.Ui(parent, name, anchors, position, {size, size});
    auto& background = go.AddComponent<Engine::Image>();
    auto& button = go.AddComponent<Engine::Button>();
    button.targetGraphic = &background;
    const float side = size * b.Theme().buttonIconScale;
    auto& icon =
        b.Ui(go.transform(), "Icon", kCenter, {}, {side, side}).AddComponent<Engine::Image>();
    icon.sprite = sprite;
    icon.color = b.Theme().colours.icon;
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    StyleButton(b.Theme(), button, ButtonKind::Icon);
    return button;
}

}  // namespace Quillomb::Content
