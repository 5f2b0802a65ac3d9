/*
 * Builds the screen where the player changes the animal's skin, hat, spots and body shape, along
 * with the HUD entry and the main menu button that lead to it. BuildCustomization dresses the
 * player, sets up a second model with its own camera as the preview, builds the menu's widgets and
 * finally wires them to controllers. The controllers for hat, spots, body sliders and turning work
 * on the preview, while PlayerCustomization holds the real player's body. The order matters:
 * widgets come before the layout, the layout before the skin controller that takes it, and
 * Activate comes last. The pointers handed back belong to objects of the scene.
 */
#include "content/CustomizationScreen.h"

#include "content/Icons.h"
#include "menu/OrientationLayout.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "ads/ButtonInterractibleAnimation.h"
#include "ads/RewardVideoButton.h"
#include "content/Amounts.h"
#include "content/AvatarView.h"
#include "content/CustomizationMenuLayout.h"
#include "content/Family.h"
#include "content/HudScreen.h"
#include "content/SliderView.h"
#include "customization/AnimalBody.h"
#include "customization/CustomizationCharacterRotation.h"
#include "customization/CustomizationDressController.h"
#include "customization/CustomizationPhenotype.h"
#include "customization/CustomizationSkinController.h"
#include "customization/FamilyCustomization.h"
#include "customization/PlayerCustomization.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/AspectRatioFitter.h"
#include "play/GameTimeController.h"
#include "play/SceneLoader.h"
#include "progression/MoneyTextRefresh.h"
#include "utils/EventTriggerCallbacks.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::Content {

namespace {

using Menu::Customization::AnimalBody;
using Menu::Customization::CustomizationPhenotype;

// The preview stands high above a corner far outside the world, where no other camera looks
// and its own camera sees nothing else.
constexpr Engine::Vector3 kPreviewAt{-4000, 600, -4000};
// Used for both sides, so the picture is square; the menu shows it in a square too, which keeps
// the model from being stretched.
constexpr int kPreviewPixels = 512;

// The slider labels' keys, in the order of the body values.
constexpr std::array<const char*, 13> kBodyKeys{
    "customizationEyes",          "customizationFace1",        "customizationFace2",
    "customizationEars",          "customizationBellyThin",    "customizationBellyFat",
    "customizationBack",          "customizationNeckThin",     "customizationTail",
    "customizationLegsFrontThin", "customizationLegsBackThin", "customizationLegsFrontThick",
    "customizationLegsBackThick"};

// The player and the preview model both get their look here, so they start out as the same animal.
// A value changed on only one of them would make the menu show something other than the player.
Game::AnimalLook& PlayerLook(GameObject& go) {
    auto& look = go.AddComponent<Game::AnimalLook>();
    look.body = kPlayerLookBody;
    look.tail = kPlayerLookTail;
    look.color = kPlayerColor;
    look.secondaryColor = kPlayerSecondary;
    look.eyeSize = 1;
    look.art = kPlayerArt;
    look.coat = kPlayerCoat;
    look.tinted = true;
    return look;
}

// A button with a symbol on it rather than a word.
Engine::Button& SymbolButton(SceneBuilder& b, Transform& parent, const std::string& name,
                             const std::string& symbol, Vector2 at, Vector2 size = {90, 70}) {
    // The button is made without a text key and the symbol is written straight into its "Text"
    // child, so it needs no entry in the translations.
    auto& button = b.Button(parent, name, "", kCenter, at, size);
    if (Engine::Transform* label = button.transform().Find("Text")) {
        auto* text = label->gameObject().GetComponent<Engine::Text>();
        text->text = symbol;
    }
    return button;
}

// The widgets of one picker row, owned by the scene and only pointed to here. PickerRow fills in
// all four before it returns.
struct Picker {
    Engine::Button* left = nullptr;
    Engine::Button* right = nullptr;
    Engine::Button* buy = nullptr;
    Engine::Text* price = nullptr;
};

// A hat or spots controller takes its row's arrows, buy button and price.
void WireDressRow(Menu::Customization::CustomizationDressController& dress, const Picker& row) {
    dress.rightButtonChangeDress = row.right;
    dress.leftButtonChangeDress = row.left;
    dress.buyDressButton = row.buy;
    dress.dressPriceText = row.price;
}

// One row of the pickers, at `y` (a fraction of the pickers' container from its bottom): its
// title and the price in coins over the arrows and the buy button.
Picker PickerRow(SceneBuilder& b, Transform& pickers, const std::string& name,
                 const std::string& titleKey, float y) {
    // Places the parts twice: first directly for landscape, then as the upright places given to
    // OrientationLayout. A part added to the row needs both, or it keeps its landscape place on an
    // upright screen.
    Picker p;
    // Both anchors are the same point and the offset is zero, so the row's centre lies exactly at
    // the fraction y of the container's height.
    GameObject& row = b.Ui(pickers, name, {{0.5f, y}, {0.5f, y}}, {}, {460, 150});
    Transform& r = row.transform();
    auto& title =
        b.Label(r, "Title", b.Texts().Get(titleKey), kCenter, {-75, 38}, {300, 56}, TextRole::Body);
    title.alignment = Engine::TextAnchor::MiddleLeft;
    title.raycastTarget = false;
    // Starts empty; the controller that is given this row gets the text as its price field. It
    // spans 80 to 230 from the row's centre, just right of the title, which ends at 75.
    p.price = &b.Label(r, "PriceText", "", kCenter, {155, 38}, {150, 56}, TextRole::Body);
    p.price->color = b.Theme().colours.coins;
    p.price->alignment = Engine::TextAnchor::MiddleRight;
    p.price->raycastTarget = false;
    p.left = &SymbolButton(b, r, "LeftButton", "<", {-175, -37}, {100, 72});
    p.right = &SymbolButton(b, r, "RightButton", ">", {-60, -37}, {100, 72});
    p.buy = &b.Button(r, "BuyButton", "Buy", kCenter, {130, -37}, {200, 72}, ButtonKind::Primary);

    // Upright the row takes the phone's width: its title, the arrows, the price and the buy
    // button on one line, the arrows large enough for a thumb.
    auto& upright = row.AddComponent<Menu::OrientationLayout>();
    const auto at = [](Vector2 position, Vector2 size) {
        return Menu::RectPlacement::At({0.5f, 0.5f}, position, size);
    };
    const auto rectOf = [](Engine::Component& c) {
        return c.gameObject().GetComponent<Engine::RectTransform>();
    };
    // Keeps the same fraction y, so the three rows stay in order; only the size changes. The parts
    // below then run from the title's left edge at -445 to the buy button's right edge at 445,
    // inside the 900 units of width.
    upright.Add(*row.GetComponent<Engine::RectTransform>(),
                Menu::RectPlacement::At({0.5f, y}, {}, {900, 110}));
    upright.Add(*rectOf(title), at({-330, 0}, {230, 60}));
    upright.Add(*rectOf(*p.left), at({-130, 0}, {120, 90}));
    upright.Add(*rectOf(*p.right), at({10, 0}, {120, 90}));
    upright.Add(*rectOf(*p.price), at({150, 0}, {120, 60}));
    upright.Add(*rectOf(*p.buy), at({335, 0}, {220, 90}));
    return p;
}

// A body slider's row; CustomizationMenuLayout places the row, its label and its track for the
// orientation.
Engine::Slider& BodySlider(SceneBuilder& b, Transform& group, const std::string& name,
                           const std::string& key, CustomizationMenuLayout::SliderRow& out) {
    // The positions and sizes given here are only a start, as the layout sets them anew for each
    // orientation. What counts is that out receives the rects the layout needs.
    GameObject& row = b.Ui(group, name, kCenter, {}, {440, 58});
    Transform& r = row.transform();
    auto& label = b.Label(r, "Label", b.Texts().Get(key), kCenter, {}, {220, 50}, TextRole::Small);
    label.alignment = Engine::TextAnchor::MiddleLeft;
    label.raycastTarget = false;
    GameObject& track = b.Ui(r, "Slider", kCenter, {}, {200, 22});
    auto& background = track.AddComponent<Engine::Image>();
    background.color = b.Theme().colours.barTrack;
    auto& slider = track.AddComponent<Engine::Slider>();
    // The fill and the knob let the pointer through, so presses on the track reach this background
    // and with it the slider.
    slider.targetGraphic = &background;
    slider.SetMinValue(0);
    slider.SetMaxValue(AnimalBody::kMaxWeight);
    // Whole steps only, from 0 up to AnimalBody's own maximum, so a slider cannot give a weight
    // the body has no room for.
    slider.SetWholeNumbers(true);
    auto& fill = b.Ui(track.transform(), "Fill", kStretch).AddComponent<Engine::Image>();
    fill.color = b.Theme().colours.progress;
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    GameObject& handle = b.Ui(track.transform(), "Handle", {{0, 0.5f}, {0, 0.5f}}, {}, {18, 40});
    auto& knob = handle.AddComponent<Engine::Image>();
    knob.color = b.Theme().colours.text;
    knob.raycastTarget = false;
    auto& view = track.AddComponent<SliderView>();
    view.slider = &slider;
    view.fill = &fill;
    view.handle = handle.GetComponent<Engine::RectTransform>();
    // The layout moves the row, label and track and only resizes the handle: 18 by 40 in
    // landscape, 26 by 60 in portrait.
    out.row = row.GetComponent<Engine::RectTransform>();
    out.label = &label;
    out.track = track.GetComponent<Engine::RectTransform>();
    out.handle = handle.GetComponent<Engine::RectTransform>();
    return slider;
}

}  // namespace

// Leads from the main menu straight to customization by setting a flag and then loading the game
// scene.
Engine::Button& BuildMenuCustomizeButton(SceneBuilder& b, Transform& mainMenu,
                                         Data::Levels::SceneLoader& loader) {
    auto& button = b.Button(mainMenu, "CustomizeButton", "Customize", kCenter, {280, 40});
    // The listener holds a Ref rather than the reference it was given, so a click after the loader
    // is gone does nothing.
    Engine::Ref<Data::Levels::SceneLoader> to(&loader);
    button.onClick.AddListener([to] {
        if (!to) return;
        // The flag is static and so outlives the change of scene. It is set before Load so that
        // the game scene cannot start without it.
        Menu::Customization::CustomizationSkinController::openAtStart = true;
        to->Load("game");
    });
    return button;
}

// For an animal that already has a look: its colours and art stay and only the eye size is brought
// to the player's 1. Without a look that step is skipped, but the other two components are added
// all the same.
void WearPlayerLook(GameObject& member) {
    if (auto* look = member.GetComponent<Game::AnimalLook>()) look->eyeSize = 1;
    member.AddComponent<AnimalBody>();
    member.AddComponent<Menu::Customization::FamilyCustomization>();
}

CustomizationObjects BuildCustomization(SceneBuilder& b, const SceneContent& /*content*/,
                                        Transform& canvas, Transform& hud,
                                        Game::GameTimeController& time, GameObject& player) {
    World& world = b.world();
    CustomizationObjects out;

    // The player's look and its portrait camera, which looks at the head from the front left.
    PlayerLook(player);
    auto& body = player.AddComponent<AnimalBody>();
    // A child of the player, so it keeps its place before the head as the player walks and turns.
    GameObject& avatarCameraObject = world.CreateObject("AvatarCamera", &player.transform());
    avatarCameraObject.transform().SetLocalPosition({0.5f, 1.1f, 1.85f});
    // LookAt takes a world position, so the point near the head, given in the player's own space,
    // is converted first. Aiming once is enough, because the camera then turns with its parent.
    avatarCameraObject.transform().LookAt(player.transform().TransformPoint({0, 0.8f, 0.6f}));
    auto& avatarCamera = avatarCameraObject.AddComponent<Engine::Camera>();
    avatarCamera.fieldOfView = 34;
    avatarCamera.nearClipPlane = 0.1f;
    avatarCamera.farClipPlane = 120;
    avatarCamera.SetEnabled(false);

    // The HUD's entry on the left, below the bonus offer that slides in under the coins (the
    // HUD's fitter keeps the offer between 300 and 450 units from the top in both orientations):
    // the portrait with the button that opens the menu beside it.
    GameObject& entry = b.Ui(hud, "CustomizationEntry", kTopLeft, {175, -570}, {310, 124});
    // The frame takes 124 units from the entry's left edge and the button 172 from its right edge,
    // which leaves 310 - 124 - 172 = 14 between them.
    GameObject& frame =
        b.Ui(entry.transform(), "AvatarFrame", {{0, 0.5f}, {0, 0.5f}}, {62, 0}, {124, 124});
    StylePanel(b.Theme(), frame.AddComponent<Engine::Image>(), PanelKind::HudBacking);
    auto& avatar =
        b.Ui(frame.transform(), "Avatar", kCenter, {}, {116, 116}).AddComponent<Engine::RawImage>();
    avatar.raycastTarget = false;
    auto& open = b.Button(entry.transform(), "CustomizeButton", "Customize", {{1, 0.5f}, {1, 0.5f}},
                          {-86, 0}, {172, 60});

    auto& playerCustomization = player.AddComponent<Menu::Customization::PlayerCustomization>();
    playerCustomization.avatar = &avatar;
    playerCustomization.cameraAvatar = &avatarCamera;
    // Despite the field's name it takes the AnimalBody, and here the player's own one, not the
    // preview's.
    playerCustomization.playerSkinnedMeshRenderer = &body;
    out.player = &playerCustomization;

    // The preview model and the camera that films it into the menu.
    GameObject& preview = world.CreateObject("CustomizationPreview");
    preview.transform().SetPosition(kPreviewAt);
    PlayerLook(preview);
    auto& previewBody = preview.AddComponent<AnimalBody>();
    auto& animator = preview.AddComponent<Engine::Animator>();
    out.preview = &preview;
    // An object of its own rather than a child of the model: the rotation buttons turn the model,
    // and a child camera would turn with it and show the same side all the time.
    GameObject& cameraObject = world.CreateObject("CustomizationCamera");
    cameraObject.transform().SetPosition(kPreviewAt + Engine::Vector3{0, 0.95f, 4.6f});
    cameraObject.transform().LookAt(kPreviewAt + Engine::Vector3{0, 0.55f, 0});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    // At about 4.6 units from the model, 30 degrees take in roughly 2 * 4.6 * tan(15) = 2.5 units.
    // Moving the camera or changing the angle alters how much of the animal fits the picture.
    camera.fieldOfView = 30;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 12;
    camera.clearFlags = Engine::Camera::ClearFlags::SolidColor;
    camera.backgroundColor = b.Theme().colours.preview;
    camera.targetTexture =
        std::make_shared<Engine::RenderTexture>(kPreviewPixels, kPreviewPixels, 24);
    // Starts off, so nothing is filmed while the menu is still closed. The skin controller gets it
    // below as imageCamera.
    camera.SetEnabled(false);

    // The menu: a title bar over the container that its fitter lays out for the orientation
    // (CustomizationMenuLayout), with the reward button, the preview, the pickers and the
    // slider groups in it.
    GameObject& menu = b.Panel(canvas, "CustomizationMenu", false);
    GameObject& window = b.Ui(menu.transform(), "CustomizationWindow", kStretch);
    StylePanel(b.Theme(), window.AddComponent<Engine::Image>(), PanelKind::Window);
    Transform& w = window.transform();
    b.Label(w, "Title", b.Texts().Get("customizationTitle"), kTop, {0, -60}, {560, 70},
            TextRole::Heading, TextTone::Heading);
    CoinIcon(b, w, kTopLeft, {70, -60}, 52);
    auto& coins = b.Label(w, "CoinsText", "0", kTopLeft, {220, -60}, {220, 60}, TextRole::Body,
                          TextTone::Coins);
    coins.alignment = Engine::TextAnchor::MiddleLeft;
    coins.raycastTarget = false;
    // Kept on an object outside the menu, like the controllers further down, so hiding the menu
    // does not switch it off.
    b.Waiting("CustomizationCoins").AddComponent<Data::MoneyTextRefresh>().moneyText = &coins;
    auto& close =
        b.Button(w, "CloseButton", "Close", kTopRight, {-140, -60}, {240, 80}, ButtonKind::Close);

    // Built at the landscape places; the fitter moves them.
    GameObject& container = b.Ui(w, "Container", kCenter, {0, -59.5f}, {1555.6f, 886.1f});
    Transform& c = container.transform();
    auto& rewardButton = b.Button(c, "RewardButton", "getReward", kTop, {5, -143}, {369.9f, 120});
    MarkVideoButton(b, rewardButton);
    auto& reward = rewardButton.gameObject().AddComponent<Ad::RewardVideoButton>();
    rewardButton.gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();

    GameObject& previewFrame = b.Ui(c, "Preview", kTop, {41, -520}, {600, 600});
    StylePanel(b.Theme(), previewFrame.AddComponent<Engine::Image>(), PanelKind::Card);
    // Stretched over the frame and then narrowed by the fitter to the largest square inside it, so
    // the picture keeps its shape when the layout gives the frame other proportions.
    GameObject& previewSquare = b.Ui(previewFrame.transform(), "PreviewImage", kStretch);
    auto& square = previewSquare.AddComponent<Engine::AspectRatioFitter>();
    square.aspectMode = Engine::AspectRatioFitter::AspectMode::FitInParent;
    auto& previewImage = previewSquare.AddComponent<Engine::RawImage>();
    previewImage.raycastTarget = false;
    auto& shown = cameraObject.AddComponent<AvatarView>();
    shown.camera = &camera;
    shown.image = &previewImage;
    Transform& p = previewFrame.transform();
    auto& turnLeft = SymbolButton(b, p, "RotateLeftButton", "<<", {}, {140, 80});
    auto& turnRight = SymbolButton(b, p, "RotateRightButton", ">>", {}, {140, 80});
    // Moves the two buttons from the centre, where SymbolButton puts them, to the lower corners:
    // corner 0 with x 80 is the left one, corner 1 with x -80 mirrors it. At 140 by 80 each stays
    // 10 units clear of the frame's edges.
    for (auto [button, corner, x] :
         {std::tuple{&turnLeft, 0.0f, 80.0f}, {&turnRight, 1.0f, -80.0f}}) {
        auto* rect = button->GetComponent<Engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {corner, 0};
        rect->anchoredPosition = {x, 50};
    }
    // Turning goes on while a button is held, which a click listener could not tell, so the
    // rotation gets these press callbacks instead of the buttons.
    auto& leftHold = turnLeft.gameObject().AddComponent<Utils::EventTriggerCallbacks>();
    auto& rightHold = turnRight.gameObject().AddComponent<Utils::EventTriggerCallbacks>();

    GameObject& pickers = b.Ui(c, "ModelChanges", kCenter, {-500, 166}, {100, 495});
    // The fractions are the middles of three equal thirds. With a container 495 high the rows'
    // centres lie 165 apart, and as each row is 150 tall, 15 units stay free between them.
    const Picker skins =
        PickerRow(b, pickers.transform(), "SkinRow", "customizationSkin", 5.0f / 6);
    const Picker hats = PickerRow(b, pickers.transform(), "HatRow", "customizationHat", 0.5f);
    const Picker spots =
        PickerRow(b, pickers.transform(), "SpotsRow", "customizationSpots", 1.0f / 6);

    auto& bodyTitle = b.Label(c, "BodyTitle", b.Texts().Get("customizationBody"), kCenter,
                              {560, 375}, {420, 50}, TextRole::Body);
    bodyTitle.alignment = Engine::TextAnchor::MiddleLeft;
    bodyTitle.raycastTarget = false;
    GameObject& group1 = b.Ui(c, "SliderGroup1", kCenter);
    GameObject& group2 = b.Ui(c, "SliderGroup2", kCenter);
    // Seven and six rows must add up to the 13 sliders and keys. CustomizationMenuLayout counts on
    // the same split, giving the landscape groups heights of 7 and 6 rows.
    std::vector<CustomizationMenuLayout::SliderRow> rows1(7), rows2(6);
    std::array<Engine::Slider*, 13> sliders{};
    // The first seven sliders go to group 1 and the rest to group 2, counted from 0 again: slider
    // 9 becomes rows2[2], the third row there.
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        const bool second = i >= rows1.size();
        sliders[i] =
            &BodySlider(b, (second ? group2 : group1).transform(), "BodySlider" + std::to_string(i),
                        kBodyKeys[i], second ? rows2[i - rows1.size()] : rows1[i]);
    }

    // The portrait tabs under the controls: the pickers or the sliders.
    GameObject& tabs = b.Ui(c, "Tabs", {{0.5f, 0}, {0.5f, 0}}, {0, -5}, {620, 90});
    auto& lookTab =
        b.Button(tabs.transform(), "LookTab", "customizationLook", kCenter, {-155, 0}, {300, 90});
    auto& bodyTab =
        b.Button(tabs.transform(), "BodyTab", "customizationBody", kCenter, {155, 0}, {300, 90});
    // Landscape shows the pickers and sliders together and needs no tabs; the layout's portrait
    // fit turns them on.
    tabs.SetActive(false);

    auto& layout = menu.AddComponent<CustomizationMenuLayout>();
    // Taken from the theme, so the portrait texts never get smaller than its small size, whatever
    // size they have in landscape.
    layout.portraitMinFontSize = b.Theme().type.small;
    layout.container = container.GetComponent<Engine::RectTransform>();
    layout.rewardButton = rewardButton.GetComponent<Engine::RectTransform>();
    layout.containerForModelChanges = pickers.GetComponent<Engine::RectTransform>();
    layout.rawImageRectContainer = previewFrame.GetComponent<Engine::RectTransform>();
    layout.sliderGroup1 = group1;
    layout.sliderGroup2 = group2;
    // The rows are moved out here, so rows1 and rows2 must not be used below; the loop above still
    // needed the size of rows1.
    layout.rows1 = std::move(rows1);
    layout.rows2 = std::move(rows2);
    layout.bodyTitle = bodyTitle.gameObject();
    layout.tabs = tabs;
    // The layout adds the click listeners to both tabs in its Start, so the tabs have to be set
    // before that runs.
    layout.lookTab = &lookTab;
    layout.bodyTab = &bodyTab;
    layout.previewKeeper = &square;
    layout.SetEnabled(false);

    // The controllers, each on an object of its own that stays active while the menu is hidden.
    auto& hat = b.Waiting("CustomizationHatController")
                    .AddComponent<Menu::Customization::CustomizationHatController>();
    // The hat and spots controllers take their row in the same way; the skin controller has fields
    // of its own and gets its row by hand below.
    WireDressRow(hat, hats);
    // The preview's body, so trying on a hat changes the model in the menu; the same goes for the
    // spots.
    hat.magicTransform = &previewBody;
    auto& spot = b.Waiting("CustomizationSpotsController")
                     .AddComponent<Menu::Customization::CustomizationSpotsController>();
    WireDressRow(spot, spots);
    spot.spotsTransform = &previewBody;

    auto& phenotype = b.Waiting("CustomizationPhenotype").AddComponent<CustomizationPhenotype>();
    // The indices follow kBodyKeys, which also gives the labels: slider 9 is labelled
    // customizationLegsFrontThin and goes to legsFrontThinSlider. Reordering one list without the
    // other would leave a slider changing a different part than its label says.
    phenotype.eyesSlider = sliders[0];
    phenotype.face1Slider = sliders[1];
    phenotype.face2Slider = sliders[2];
    phenotype.earsSlider = sliders[3];
    phenotype.bellyThinSlider = sliders[4];
    phenotype.bellyFatSlider = sliders[5];
    phenotype.backSlider = sliders[6];
    phenotype.neckThinSlider = sliders[7];
    phenotype.tailSlider = sliders[8];
    phenotype.legsFrontThinSlider = sliders[9];
    phenotype.legsBackThinSlider = sliders[10];
    phenotype.legsFrontThickSlider = sliders[11];
    phenotype.legsBackThickSlider = sliders[12];
    phenotype.customizationSMR = &previewBody;

    auto& rotation = b.Waiting("CustomizationCharacterRotation")
                         .AddComponent<Menu::Customization::CustomizationCharacterRotation>();
    rotation.rotationObj = &preview.transform();
    rotation.rotationSpeed = 120;
    rotation.rightButton = &rightHold;
    rotation.leftButton = &leftHold;

    // The skin controller ties the screen together: it takes the HUD entry, the buttons that open
    // and close the menu, the preview, the layout and the other controllers, and so is built after
    // them.
    auto& skin = b.Waiting("CustomizationSkinController")
                     .AddComponent<Menu::Customization::CustomizationSkinController>();
    skin.customizationRect = entry.GetComponent<Engine::RectTransform>();
    skin.imageCamera = &camera;
    skin.customizationCharAnimator = &animator;
    skin.playerModelTransform = &preview.transform();
    skin.customizationButton = &open;
    skin.customizationMenu = menu;
    // This is the close button, though the field's name does not tell.
    skin.customizationElement = &close;
    skin.rightButtonChangeSkin = skins.right;
    skin.leftButtonChangeSkin = skins.left;
    skin.buySkinButton = skins.buy;
    skin.priceText = skins.price;
    skin.gameTime = &time;
    skin.magicDress = &hat;
    skin.spotDress = &spot;
    skin.reward = &reward;
    skin.playerCustomization = &playerCustomization;
    skin.customizationMenuFitter = &layout;
    out.menu = &skin;
    // Must stay the last step: a call further up would come while controllers made with Waiting
    // still had null fields.
    b.Activate();
    return out;
}

}  // namespace Quillomb::Content
