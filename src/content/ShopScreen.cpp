#include "content/ShopScreen.h"

#include "content/HudScreen.h"
#include "content/Icons.h"

#include "ads/ButtonInterractibleAnimation.h"
#include "ads/RewardVideoButton.h"
#include "engine/ui/StackLayout.h"
#include "play/GameTimeController.h"
#include "shop/FreePrizeManager.h"
#include "shop/UpgradeController.h"
#include "shop/UpgradeElement.h"

namespace Quillomb::Content {

namespace {

constexpr Vector2 kRowSize{1300, 130};
constexpr Vector2 kPipSize{22, 22};

Engine::Image& Filled(SceneBuilder& b, Transform& parent, const std::string& name,
                      Engine::Color color) {
    auto& image = b.Ui(parent, name, kStretch).AddComponent<Engine::Image>();
    image.color = color;
    image.type = Engine::Image::Type::Filled;
    image.fillMethod = Engine::Image::FillMethod::Horizontal;
    image.raycastTarget = false;
    return image;
}

}  // namespace

void MakeShopTemplates(World& world, SceneContent& content) {
    SceneBuilder b(world);
    GameObject& pip = world.CreateTemplate("UpgradePip");
    pip.AddComponent<Engine::RectTransform>().sizeDelta = kPipSize;
    pip.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.6f);
    auto& filled = b.Ui(pip.transform(), Menu::Upgrades::UpgradeElement::kEnabledChild, kStretch)
                       .AddComponent<Engine::Image>();
    filled.color = Engine::Color(0.3f, 0.85f, 0.3f, 1);
    filled.raycastTarget = false;
    content.upgradePipTemplate = pip;

    GameObject& row = world.CreateTemplate("UpgradeRow");
    row.AddComponent<Engine::RectTransform>().sizeDelta = kRowSize;
    row.AddComponent<Engine::Image>().color = Engine::Color(0.12f, 0.16f, 0.12f, 0.95f);
    auto& element = row.AddComponent<Menu::Upgrades::UpgradeElement>();
    Transform& r = row.transform();
    element.avatar =
        &b.Ui(r, "Avatar", kLeftMiddle, {75, 0}, {100, 100}).AddComponent<Engine::Image>();
    element.avatar->raycastTarget = false;
    element.avatar->color = Engine::Color(0.85f, 0.7f, 0.35f, 1);
    element.nameText =
        &b.Label(r, "NameText", "", kLeftMiddle, {340, 25}, {320, 50}, TextRole::Body);
    element.descriptionText =
        &b.Label(r, "DescriptionText", "", kLeftMiddle, {340, -30}, {320, 40}, TextRole::Small);
    GameObject& pips = b.Ui(r, "Indicators", kLeftMiddle, {760, 0}, {300, 30});
    auto& pipLayout = pips.AddComponent<Engine::StackLayout>();
    pipLayout.axis = Engine::StackLayout::Axis::Horizontal;
    pipLayout.spacing = 6;
    element.indicatorContainer = &pips.transform();
    element.indicatorPrefab = pip;
    element.priceText =
        &b.Label(r, "PriceText", "", kRightMiddle, {-330, 0}, {160, 50}, TextRole::Body);
    element.buyButton = &b.Button(r, "BuyButton", "Buy", kRightMiddle, {-130, 0}, {200, 80});
    for (Engine::Text* label :
         {element.nameText.get(), element.descriptionText.get(), element.priceText.get()})
        label->raycastTarget = false;
    content.upgradeRowTemplate = row;
}

void BuildShopScreen(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                     Transform& hud, Game::GameTimeController& time) {
    const SceneValues& values = content.values;
    auto& open = b.Button(hud, "ShopButton", "Shop", kTopRight, {-110, -260}, {180, 60});
    AddButtonIcon(b, open, "shopIcon");

    GameObject& screen = b.Panel(canvas, "ShopScreen", false);
    GameObject& window = b.Ui(screen.transform(), "ShopWindow", kCenter, {}, {1400, 980});
    window.AddComponent<Engine::Image>().color = Engine::Color(0.08f, 0.1f, 0.08f, 0.97f);
    Transform& w = window.transform();
    b.Label(w, "Title", b.Texts().Get("Shop"), kTop, {0, -50}, {600, 70}, TextRole::Heading);
    auto& coins = b.Label(w, "CoinsText", "0", kTopLeft, {160, -50}, {200, 60}, TextRole::Body);
    coins.color = Engine::Color(1, 0.85f, 0.1f, 1);
    auto& close = b.Button(w, "CloseButton", "Close", kTopRight, {-110, -50}, {180, 60});
    GameObject& rows = b.Ui(w, "Rows", kTop, {0, -100}, {1300, 700});
    rows.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1};
    auto& layout = rows.AddComponent<Engine::StackLayout>();
    layout.spacing = 8;
    auto& rewardButton =
        b.Button(w, "RewardButton", "getReward", {{0.5f, 0}, {0.5f, 0}}, {0, 70}, {560, 80});
    auto& reward = rewardButton.gameObject().AddComponent<Ad::RewardVideoButton>();
    // After a bonus video its label counts down the reward timeout.
    reward.useTimeout = true;
    rewardButton.gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();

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
        b.Button(hud, "FreePrizeButton", "FreePrize", kTopRight, {-110, -350}, {180, 90});
    Transform& p = prizeButton.transform();
    auto& background = Filled(b, p, "Progress", Engine::Color(0.25f, 0.45f, 0.2f, 0.9f));
    background.transform().SetSiblingIndex(0);
    auto& icon = Filled(b, p, "Icon", Engine::Color(1, 0.85f, 0.1f, 0.35f));
    icon.transform().SetSiblingIndex(1);
    if (Engine::Transform* label = p.Find("Text")) {
        auto* rect = label->gameObject().GetComponent<Engine::RectTransform>();
        rect->anchorMin = {0, 0.5f};
        rect->sizeDelta = {0, 0};
    }
    auto& timeLeft = b.Label(p, "TimeRewardText", "", {{0, 0}, {1, 0.5f}}, {}, {}, TextRole::Small);
    timeLeft.raycastTarget = false;
    prizeButton.gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();

    GameObject& prizeWindow = b.Panel(canvas, "PrizeWindow", false);
    GameObject& box = b.Ui(prizeWindow.transform(), "PrizeBox", kCenter, {}, {700, 420});
    box.AddComponent<Engine::Image>().color = Engine::Color(0.1f, 0.12f, 0.1f, 0.95f);
    b.Label(box.transform(), "Title", b.Texts().Get("PrizeWon"), kTop, {0, -60}, {600, 70},
            TextRole::Heading);
    auto& prizeText =
        b.Label(box.transform(), "PrizeText", "", kCenter, {0, 20}, {400, 90}, TextRole::Title);
    prizeText.color = Engine::Color(1, 0.85f, 0.1f, 1);
    CoinIcon(b, box.transform(), kCenter, {-100, 20}, 64);
    auto& prizeClose = b.Button(box.transform(), "CloseButton", "Close", kCenter, {0, -130});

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
