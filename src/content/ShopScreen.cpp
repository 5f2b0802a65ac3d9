/*
 * Builds the upgrade shop and the free prize window, and connects them to their controllers.
 * MakeShopTemplates runs first and stores a level pip and an upgrade row in SceneContent;
 * BuildShopScreen then lays out the window and hands the row to UpgradeController, which also gets
 * the container for the rows. Widgets are placed for a wide screen first, and an OrientationLayout
 * holds their second placement for an upright one. A widget added to the shop window or the row
 * therefore usually needs both.
 */
#include "content/ShopScreen.h"

#include "content/Amounts.h"
#include "content/HudScreen.h"
#include "content/Icons.h"

#include "ads/ButtonInterractibleAnimation.h"
#include "ads/RewardVideoButton.h"
#include "engine/ui/StackLayout.h"
#include "menu/OrientationLayout.h"
#include "play/GameTimeController.h"
#include "shop/FreePrizeManager.h"
#include "shop/UpgradeController.h"
#include "shop/UpgradeElement.h"

namespace Quillomb::Content {

namespace {

// In the 1520 wide window this leaves 50 at each side. The list is 740 high with 10 between rows,
// so five rows fit: 5 * 136 + 4 * 10 = 720.
constexpr Vector2 kRowSize{1420, 136};
constexpr Vector2 kPipSize{22, 22};
// Upright: a row is a card of two lines (the upgrade above, its level, price and buy button
// below) in a window as wide as the phone.
constexpr Vector2 kUprightRowSize{960, 236};
constexpr Vector2 kWindowSize{1520, 1020};
// The upright row of 960 leaves 30 at each side of this window.
constexpr Vector2 kUprightWindowSize{1020, 1640};

using Menu::RectPlacement;

// A child image covering its parent, which can be revealed from one side. It ignores the pointer
// so that it does not take presses from the button it lies on. The fill amount is left for the
// code that drives it.
Engine::Image& Filled(SceneBuilder& b, Transform& parent, const std::string& name,
                      Engine::Color color) {
    auto& image = b.Ui(parent, name, kStretch).AddComponent<Engine::Image>();
    image.color = color;
    image.type = Engine::Image::Type::Filled;
    image.fillMethod = Engine::Image::FillMethod::Horizontal;
    image.raycastTarget = false;
    return image;
}

// Dereferences without a test, so the object must already have a RectTransform; a plain GameObject
// from CreateTemplate gets one only when it is added.
Engine::RectTransform& RectOf(GameObject& go) {
    return *go.GetComponent<Engine::RectTransform>();
}
Engine::RectTransform& RectOf(Engine::Component& c) {
    return RectOf(c.gameObject());
}

}  // namespace

// Makes the pip before the row, because the row keeps a reference to it. The theme must be loaded
// by then, since the colours are copied into the templates here.
void MakeShopTemplates(World& world, SceneContent& content) {
    SceneBuilder b(world);
    const UiTheme& theme = b.Theme();
    GameObject& pip = world.CreateTemplate("UpgradePip");
    pip.AddComponent<Engine::RectTransform>().sizeDelta = kPipSize;
    pip.AddComponent<Engine::Image>().color = theme.colours.barTrack;
    // The lit part of a pip lies over the track colour as a child. Its name is UpgradeElement's
    // own constant, so the two cannot drift apart.
    auto& filled = b.Ui(pip.transform(), Menu::Upgrades::UpgradeElement::kEnabledChild, kStretch)
                       .AddComponent<Engine::Image>();
    filled.color = theme.colours.good;
    filled.raycastTarget = false;
    content.upgradePipTemplate = pip;

    GameObject& row = world.CreateTemplate("UpgradeRow");
    row.AddComponent<Engine::RectTransform>().sizeDelta = kRowSize;
    StylePanel(theme, row.AddComponent<Engine::Image>(), PanelKind::Card);
    auto& element = row.AddComponent<Menu::Upgrades::UpgradeElement>();
    Transform& r = row.transform();
    element.avatar =
        &b.Ui(r, "Avatar", kLeftMiddle, {80, 0}, {104, 104}).AddComponent<Engine::Image>();
    element.avatar->raycastTarget = false;
    element.avatar->color = theme.colours.heading;
    element.avatar->preserveAspect = true;
    // Across the 1420 wide row the parts follow without touching: picture 28 to 132, texts 180 to
    // 620, pips 655 to 945, coin 958 to 1002, price 1005 to 1155, button 1180 to 1390. Widening
    // one means moving its neighbours.
    element.nameText =
        &b.Label(r, "NameText", "", kLeftMiddle, {400, 28}, {440, 54}, TextRole::Body);
    element.descriptionText = &b.Label(r, "DescriptionText", "", kLeftMiddle, {400, -32}, {440, 64},
                                       TextRole::Small, TextTone::Muted);
    for (Engine::Text* label : {element.nameText.get(), element.descriptionText.get()})
        label->alignment = Engine::TextAnchor::MiddleLeft;
    // Left empty here, as the number of pips is not fixed by the template. Ten fit in the width of
    // 290: 10 * 22 + 9 * 6 = 274, while eleven would need 302.
    GameObject& pips = b.Ui(r, "Indicators", kLeftMiddle, {800, 0}, {290, 30});
    auto& pipLayout = pips.AddComponent<Engine::StackLayout>();
    pipLayout.axis = Engine::StackLayout::Axis::Horizontal;
    pipLayout.spacing = 6;
    element.indicatorContainer = &pips.transform();
    element.indicatorPrefab = pip;
    element.priceText = &b.Label(r, "PriceText", "", kRightMiddle, {-340, 0}, {150, 54},
                                 TextRole::Body, TextTone::Coins);
    auto& priceIcon = CoinIcon(b, r, kRightMiddle, {-440, 0}, 44);
    element.buyButton =
        &b.Button(r, "BuyButton", "Buy", kRightMiddle, {-135, 0}, {210, 84}, ButtonKind::Primary);
    for (Engine::Text* label :
         {element.nameText.get(), element.descriptionText.get(), element.priceText.get()})
        label->raycastTarget = false;

    // Upright: the upgrade's picture, name and description on the first line, its level pips,
    // price and buy button on the second.
    auto& layout = row.AddComponent<Menu::OrientationLayout>();
    const Vector2 topLeft{0, 1}, bottomLeft{0, 0}, bottomRight{1, 0};
    // The row itself is resized too, and the parts below are anchored to its corners, so their
    // offsets count from the edges of the 960 by 236 card.
    layout.Add(RectOf(row), RectPlacement::At({0.5f, 0.5f}, {}, kUprightRowSize));
    layout.Add(RectOf(*element.avatar), RectPlacement::At(topLeft, {70, -70}, {96, 96}));
    // The last argument is the pivot: with the top left corner the text box runs right and down
    // from this point, from 140 to 920 in a card 960 wide.
    layout.Add(RectOf(*element.nameText),
               RectPlacement::At(topLeft, {140, -24}, {780, 54}, {0, 1}));
    layout.Add(RectOf(*element.descriptionText),
               RectPlacement::At(topLeft, {140, -76}, {780, 60}, {0, 1}));
    layout.Add(RectOf(pips), RectPlacement::At(bottomLeft, {30, 50}, {290, 30}, {0, 0.5f}));
    layout.Add(RectOf(priceIcon), RectPlacement::At(bottomRight, {-400, 56}, {44, 44}));
    layout.Add(RectOf(*element.priceText), RectPlacement::At(bottomRight, {-300, 56}, {150, 54}));
    layout.Add(RectOf(*element.buyButton), RectPlacement::At(bottomRight, {-125, 56}, {210, 84}));
    content.upgradeRowTemplate = row;
}

// Needs upgradeRowTemplate from MakeShopTemplates. The two opening buttons go on the HUD and the
// two windows on the canvas. The address of time is kept by the controller, so it must live as
// long as the shop does.
void BuildShopScreen(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                     Transform& hud, Game::GameTimeController& time) {
    const SceneValues& values = content.values;
    auto& open = b.Button(hud, "ShopButton", "Shop", kTopRight, {-120, -260}, {210, 72});
    AddButtonIcon(b, open, "shopIcon");

    GameObject& screen = b.Panel(canvas, "ShopScreen", false);
    GameObject& window =
        b.Frame(screen.transform(), "ShopWindow", PanelKind::Window, kCenter, {}, kWindowSize);
    Transform& w = window.transform();
    auto& title = b.Label(w, "Title", b.Texts().Get("Shop"), kTop, {0, -55}, {600, 80},
                          TextRole::Heading, TextTone::Heading);
    auto& coinIcon = CoinIcon(b, w, kTopLeft, {80, -55}, 52);
    auto& coins = b.Label(w, "CoinsText", "0", kTopLeft, {210, -55}, {200, 64}, TextRole::Body,
                          TextTone::Coins);
    coins.alignment = Engine::TextAnchor::MiddleLeft;
    auto& close =
        b.Button(w, "CloseButton", "Close", kTopRight, {-130, -55}, {210, 76}, ButtonKind::Close);
    GameObject& rows = b.Ui(w, "Rows", kTop, {0, -110}, {kRowSize.x, 740});
    // With the pivot on the top edge the list hangs from 110 below the window's top and ends at
    // 850. The reward button's upper edge is at 910, which leaves 60 between them.
    rows.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1};
    auto& layout = rows.AddComponent<Engine::StackLayout>();
    layout.spacing = 10;
    auto& rewardButton =
        b.Button(w, "RewardButton", "getReward", {{0.5f, 0}, {0.5f, 0}}, {0, 66}, {620, 88});
    MarkVideoButton(b, rewardButton);
    auto& reward = rewardButton.gameObject().AddComponent<Ad::RewardVideoButton>();
    // After a bonus video its label counts down the reward timeout.
    reward.useTimeout = true;
    rewardButton.gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();

    // Upright: a tall window as wide as the phone, its rows stacked as two-line cards.
    auto& upright = window.AddComponent<Menu::OrientationLayout>();
    upright.Add(*window.GetComponent<Engine::RectTransform>(),
                RectPlacement::At({0.5f, 0.5f}, {}, kUprightWindowSize));
    upright.Add(RectOf(title), RectPlacement::At({0.5f, 1}, {0, -60}, {420, 80}));
    upright.Add(RectOf(coinIcon), RectPlacement::At({0, 1}, {60, -60}, {48, 48}));
    upright.Add(RectOf(coins), RectPlacement::At({0, 1}, {180, -60}, {170, 64}));
    upright.Add(RectOf(close), RectPlacement::At({1, 1}, {-125, -60}, {200, 76}));
    // The pivot is given again because the placement carries its own. Five upright cards need 5 *
    // 236 + 4 * 10 = 1220 of the 1300 here.
    upright.Add(*rows.GetComponent<Engine::RectTransform>(),
                RectPlacement::At({0.5f, 1}, {0, -120}, {kUprightRowSize.x, 1300}, {0.5f, 1}));
    upright.Add(RectOf(rewardButton), RectPlacement::At({0.5f, 0}, {0, 80}, {620, 88}));

    // The controller sits outside the screen it is given as upgradeGameobject, so hiding that
    // screen does not stop it from answering the open button.
    auto& shop = b.Waiting("UpgradeController").AddComponent<Menu::Upgrades::UpgradeController>();
    shop.upgradeRect = window.GetComponent<Engine::RectTransform>();
    shop.upgradePrefab = content.upgradeRowTemplate;
    shop.container = &rows.transform();
    shop.upgradeGameobject = screen;
    shop.openButton = &open;
    shop.closeButton = &close;
    shop.moneyText = &coins;
    shop.reward = &reward;
    shop.time = &time;

    // The prize button fills up over the hour; the prize window shows what was won.
    auto& prizeButton =
        b.Button(hud, "FreePrizeButton", "FreePrize", kTopRight, {-120, -352}, {210, 96});
    Transform& p = prizeButton.transform();
    // The hour filling up in the button's lighter shade.
    auto& background = Filled(b, p, "Progress", b.Theme().secondary.hover);
    // Siblings are drawn in order and these images are added after the button's label, so they are
    // moved to the front of the list: progress at 0, icon at 1, label after both. Otherwise they
    // would cover the text.
    background.transform().SetSiblingIndex(0);
    auto& icon = Filled(b, p, "Icon", b.Theme().colours.coins);
    icon.color.a = 0.35f;
    icon.transform().SetSiblingIndex(1);
    // Moves the button's caption into the upper half by raising its lower anchor to the middle;
    // the time label takes the lower half. The button is 96 high, so each gets 48. If there is no
    // child called "Text", this step is skipped.
    if (Engine::Transform* label = p.Find("Text")) {
        auto* rect = label->gameObject().GetComponent<Engine::RectTransform>();
        rect->anchorMin = {0, 0.5f};
        rect->sizeDelta = {0, 0};
    }
    auto& timeLeft = b.Label(p, "TimeRewardText", "", {{0, 0}, {1, 0.5f}}, {}, {}, TextRole::Small);
    timeLeft.raycastTarget = false;
    prizeButton.gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();

    // A panel of its own on the canvas, not part of the shop screen, so a prize can be shown while
    // the shop is closed.
    GameObject& prizeWindow = b.Panel(canvas, "PrizeWindow", false);
    GameObject& box =
        b.Frame(prizeWindow.transform(), "PrizeBox", PanelKind::Window, kCenter, {}, {760, 460});
    b.Label(box.transform(), "Title", b.Texts().Get("PrizeWon"), kTop, {0, -70}, {680, 80},
            TextRole::Heading, TextTone::Heading);
    auto& prizeText = b.Label(box.transform(), "PrizeText", "", kCenter, {20, 20}, {400, 90},
                              TextRole::Title, TextTone::Coins);
    CoinIcon(b, box.transform(), kCenter, {-110, 20}, 72);
    auto& prizeClose = b.Button(box.transform(), "CloseButton", "Close", kCenter, {0, -140});

    // Kept apart from the prize window for the same reason as the shop's controller.
    // LoadSceneValues has checked that minPrize is below maxPrize, so the bounds copied here form
    // a range that is not empty.
    auto& prize = b.Waiting("FreePrizeManager").AddComponent<Menu::FreePrize::FreePrizeManager>();
    prize.minPrize = values.minPrize;
    prize.maxPrize = values.maxPrize;
    prize.imageBackground = &background;
    prize.freePrizeIcon = &icon;
    prize.timeRewardText = &timeLeft;
    prize.rewardObject = prizeWindow;
    prize.getRewardButton = &prizeButton;
    prize.prizeText = &prizeText;
    prize.closePrizeMenuButton = &prizeClose;
}

}  // namespace Quillomb::Content
