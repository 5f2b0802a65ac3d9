/*
 * Rearranges screens that are already built and attaches the components that later resize them.
 * BuildGameFitting() leads: it groups the HUD's left column, regroups the quest offer, sets the
 * camera distances, adds the browser screens and only then scans the canvas for fixed-size
 * children. Parts are found by object name, so renaming one elsewhere makes its step drop out
 * silently instead of failing. The fitters go on waiting objects and receive their rectangles
 * before they wake.
 */
#include "content/OrientationFitting.h"

#include "content/HudScreen.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/LocalizedText.h"
#include "menu/CameraDistances.h"
#include "menu/FitInsideScreen.h"
#include "menu/HudMenuFitter.h"
#include "menu/QuestGUIMenuFitter.h"
#include "menu/WebGLGUI.h"
#include "menu/WebGLRotateScreen.h"

namespace Quillomb::Content {

namespace {

// The fog hides everything beyond 420 m: the camera draws that far on every platform.
constexpr float kDrawDistance = 450;
// Canvas units across a phone held upright (the short side of the reference resolution).
constexpr float kPortraitWidth = 1080;
// Coins and health packs are small: not drawn beyond this (metres).
constexpr float kItemsDrawDistance = 200;

// Passes null through, so the result of a Find() can be handed over unchecked; a missing object
// simply gives a null rectangle.
Engine::RectTransform* RectOf(Transform* t) {
    return t ? t->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
}

// The HUD's left column (bars, icons, coins and food) in one container hanging from the HUD's
// upper-left corner, so that the fitter scales it as one.
Engine::RectTransform& GroupLeftColumn(SceneBuilder& b, Transform& hud) {
    GameObject& left = b.Ui(hud, "LeftHUD", kTopLeft, {0, 0}, {460, 300});
    auto& rect = *left.GetComponent<Engine::RectTransform>();
    // With the pivot in the upper-left corner, position (0, 0) puts that corner on the HUD's own,
    // and scaling the container keeps it there instead of pulling the column toward the middle.
    rect.pivot = {0, 1};
    // First among its siblings, so that the rest of the HUD is drawn over it.
    left.transform().SetSiblingIndex(0);
    for (const char* name : {"HealthIcon", "HealthBar", "EnergyIconParent", "EnergyBar", "CoinIcon",
                             "CoinsText", "FoodIcon", "FoodText"})
        if (Transform* t = hud.Find(name)) t->SetParent(&left.transform(), false);
    return rect;
}

// The quest offer window regrouped for its fitter: the window stretches over the screen (with
// margins), the giver's picture stands in a container of its own that keeps it square, and the
// description and the buttons in a right-hand container.
void FitQuestOffer(SceneBuilder& b, Transform& canvas) {
    Transform* panel = canvas.Find("QuestProposalWindow");
    Transform* window = panel ? panel->Find("Window") : nullptr;
    Engine::RectTransform* all = RectOf(window);
    // Without the window there is nothing to regroup, and no fitter is made. The children looked
    // up below may each be missing on their own.
    if (!all) return;
    all->anchorMin = {0, 0};
    all->anchorMax = {1, 1};
    // Margins of 100 at the sides and 120 above and below: on a canvas of 1080 by 1920 the window
    // measures 880 by 1680.
    all->SetOffsetMin({100, 120});
    all->SetOffsetMax({-100, -120});
    Transform* avatar = window->Find("GiverAvatar");
    Transform* text = window->Find("QuestText");
    Transform* rewards = window->Find("RewardRow");
    Transform* accept = window->Find("AcceptButton");
    Transform* cancel = window->Find("CancelButton");

    GameObject& right = b.Ui(*window, "ContainerRight", kStretch);
    GameObject& buttons =
        b.Ui(right.transform(), "ContainerButtons", {{0, 0}, {1, 0}}, {0, 50}, {0, 100});
    if (text) {
        text->SetParent(&right.transform(), false);
        auto* r = RectOf(text);
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        // Keeps the lowest 220 units free of text. The button strip, 100 high and centred 50 above
        // the bottom edge, takes 0 to 100, which leaves 120 units for the reward row.
        r->SetOffsetMin({0, 220});
        r->SetOffsetMax({0, 0});
    }
    // What the quest pays, between the description and the buttons.
    if (rewards) rewards->SetParent(&right.transform(), false);
    for (auto [button, x] : {std::pair{accept, -140.0f}, {cancel, 140.0f}})
        if (button) {
            button->SetParent(&buttons.transform(), false);
            auto* r = RectOf(button);
            // Both anchors in one point keep the button's own size when the strip changes width;
            // the pair stays 280 units apart, centre to centre, about the strip's middle.
            r->anchorMin = r->anchorMax = {0.5f, 0.5f};
            r->anchoredPosition = {x, 0};
        }
    GameObject& pictureBox = b.Ui(*window, "AvatarContainer", kStretch);
    pictureBox.AddComponent<Engine::AspectRatioFitter>().aspectRatio = 1;
    if (avatar) {
        avatar->SetParent(&pictureBox.transform(), false);
        auto* r = RectOf(avatar);
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->anchoredPosition = {0, 0};
        // With the anchors on the container's corners, a zero size delta means exactly the
        // container's size, so the picture follows the square.
        r->sizeDelta = {0, 0};
    }

    auto& fitter =
        b.Waiting("QuestGUIMenuFitter").AddComponent<Menu::Customization::QuestGUIMenuFitter>();
    fitter.containerAll = all;
    fitter.containerRight = right.GetComponent<Engine::RectTransform>();
    fitter.containerButtons = buttons.GetComponent<Engine::RectTransform>();
    fitter.rawImageRectContainer = pictureBox.GetComponent<Engine::RectTransform>();
    fitter.descriptionRect = RectOf(text);
}

}  // namespace

// Looks exactly two levels down: the canvas's children are the panels, and their children are the
// candidates. A panel counts as a window when its own Image catches clicks. A box of 660 by 560 is
// therefore fitted on such a panel but skipped on the HUD, where only a side above 1080 qualifies.
void FitWindowsInsideScreen(Transform& canvas) {
    for (Transform* panel : canvas.children()) {
        const auto* backdrop = panel->gameObject().GetComponent<Engine::Image>();
        const bool window = backdrop && backdrop->raycastTarget;
        for (Transform* child : panel->children()) {
            auto* rect = RectOf(child);
            // Differing anchors mean that the size already follows the parent, so there is no
            // fixed size to scale down.
            if (!rect || !(rect->anchorMin == rect->anchorMax)) continue;
            // On an overlay (the HUD, the main menu) only rows made for a wide screen.
            if (!window && rect->sizeDelta.x <= kPortraitWidth &&
                rect->sizeDelta.y <= kPortraitWidth)
                continue;
            // An existing component is kept, so a second call over the same canvas adds nothing
            // twice.
            if (!child->gameObject().GetComponent<Menu::FitInsideScreen>())
                child->gameObject().AddComponent<Menu::FitInsideScreen>();
        }
    }
}

void BuildGameFitting(SceneBuilder& b, Transform& canvas, Transform& hud) {
    auto& hudFitter = b.Waiting("HudMenuFitter").AddComponent<HudMenuFitter>();
    hudFitter.leftHUD = &GroupLeftColumn(b, hud);
    hudFitter.levelTextRect = RectOf(hud.Find("LevelText"));
    hudFitter.rewardsContainerRectTransform = RectOf(hud.Find("BonusOffer"));

    // Must come before FitWindowsInsideScreen(): once stretched, the offer window no longer counts
    // as fixed in size, so it is not scaled by a second component besides its own fitter.
    FitQuestOffer(b, canvas);

    if (GameObject* cameraObject = b.world().Find("GameCamera")) {
        auto* camera = cameraObject->GetComponent<Engine::Camera>();
        auto& distances = cameraObject->AddComponent<Utils::PlatformDependentCameraDistances>();
        distances.mobileDistance = kDrawDistance;
        distances.webDistance = kDrawDistance;
        auto& cull = cameraObject->AddComponent<Utils::CameraCullDistances>();
        // Starts from the camera's present distances, so that only the entry of the items layer
        // changes; without a camera component all 32 start at zero.
        cull.distances = camera ? camera->layerCullDistances : std::array<float, 32>{};
        const int items = b.world().Service<Engine::Layers>().NameToLayer("items");
        if (items >= 0) cull.distances[static_cast<std::size_t>(items)] = kItemsDrawDistance;
    }
    BuildBrowserScreens(b, canvas, true);
    FitWindowsInsideScreen(canvas);
}

void BuildBrowserScreens(SceneBuilder& b, Transform& canvas, bool withHelp) {
    if (withHelp) {
        const std::vector<const char*> keys{"HelpTitle",  "HelpMove", "HelpSprint", "HelpJump",
                                            "HelpAttack", "HelpBack", "HelpToggle"};
        const float line = static_cast<float>(b.Theme().type.small) * 1.3f;
        // The height is one line per key plus padding at both ends. With a small type size of 20
        // and a padding of 10, a line is 26 and the seven keys need 202. The first label is then
        // centred at -23 and the last at -179, whose lower edge at -192 leaves the bottom padding
        // of 10.
        const float pad = b.Theme().hudBacking.padding;
        GameObject& overlay =
            b.Frame(canvas, "WebHelp", PanelKind::HudBacking, kLeftMiddle, {30, -60},
                    {640, line * static_cast<float>(keys.size()) + pad * 2});
        // The overlay hangs down from its anchor point, so adding a key lengthens it at the bottom
        // and leaves the title in place.
        overlay.GetComponent<Engine::RectTransform>()->pivot = {0, 1};
        overlay.GetComponent<Engine::Image>()->raycastTarget = false;
        float y = -pad - line * 0.5f;
        for (const char* key : keys) {
            const bool title = key == std::string_view("HelpTitle");
            auto& text = b.Label(overlay.transform(), key, b.Texts().Get(key), kTop, {0, y},
                                 {640 - pad * 2, line}, TextRole::Small,
                                 title ? TextTone::Heading : TextTone::Normal);
            text.alignment = Engine::TextAnchor::MiddleLeft;
            text.raycastTarget = false;
            // The keys follow the player's choice and the device in use.
            Engine::Localize(text, key);
            y -= line;
        }
        overlay.SetActive(false);
        // The component sits outside the overlay, because on the inactive overlay it would not run
        // and could never show it.
        auto& help = b.Waiting("WebGLGUI").AddComponent<WebGLGUI>();
        help.webGLGUI = overlay;
    }

    // Built on: the prompt switches itself off on its first frame.
    GameObject& prompt = b.Ui(canvas, "RotateScreen", kStretch);
    GameObject& back = b.Panel(prompt.transform(), "Back", false);
    StylePanel(b.Theme(), *back.GetComponent<Engine::Image>(), PanelKind::Window);
    // These overrides must follow StylePanel(), which would otherwise put the theme's look back.
    // Full alpha hides the game behind the prompt completely.
    back.GetComponent<Engine::Image>()->sprite.clear();
    back.GetComponent<Engine::Image>()->color.a = 1;
    // The phone is a rectangle of its own beside the text, so that turning it leaves the label
    // upright.
    GameObject& phone = b.Ui(back.transform(), "Phone", kCenter, {0, 120}, {140, 240});
    auto& phoneImage = phone.AddComponent<Engine::Image>();
    phoneImage.sprite = "rotatePhone";
    phoneImage.color = b.Theme().colours.icon;
    phoneImage.raycastTarget = false;
    auto& label = b.Label(back.transform(), "Text", b.Texts().Get("RotateDevice"), kCenter,
                          {0, -110}, {900, 120}, TextRole::Heading);
    label.raycastTarget = false;
    auto& screen = prompt.AddComponent<WebGLRotateScreen>();
    screen.rectTransformToRotate = phone.GetComponent<Engine::RectTransform>();
    screen.back = back.GetComponent<Engine::RectTransform>();
    // The runner lives on a separate object and therefore stays active after the prompt has
    // switched itself off.
    b.Waiting("RotationPromptRunner").AddComponent<RotationPromptRunner>().screen = &screen;
}

}  // namespace Quillomb::Content
