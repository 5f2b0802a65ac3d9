// The first-launch dialog: a box over the paused game with a live picture of the animal, a male
// and a female button, the name field and the start button (hidden until a sex is chosen), and
// a line for what is still missing.

#include <memory>

#include "content/AvatarView.h"
#include "content/TutorialScreens.h"
#include "customization/CustomizationSexAndName.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "hud/GUITextFadeOut.h"
#include "menu/OrientationLayout.h"
#include "play/GameTimeController.h"
#include "tutorial/Tutorial.h"

namespace Quillomb::Content {

namespace {
// Side of the square picture the camera draws. The avatar's rectangle is square in both layouts,
// 360 and 520 units, so the animal is scaled but not stretched.
constexpr int kAvatarPixels = 256;
}

// Builds the widgets and hands them to CustomizationSexAndName, which receives every reference at
// the end. A canvas is required, and without one nothing is made. The player is optional: without
// it the dialog is still built, but has no camera and no playerLook.
void BuildSexAndNameDialog(SceneBuilder& b, const TutorialSceneRefs& refs,
                           Game::Tutorial& tutorial) {
    if (!refs.canvas) return;
    World& world = b.world();
    GameObject& root = b.Panel(*refs.canvas, "SexAndNameDialog", false);
    const UiTheme& theme = b.Theme();
    GameObject& box = b.Frame(root.transform(), "Box", PanelKind::Window, kCenter, {}, {1120, 760});
    auto& title = b.Label(box.transform(), "Title", b.Texts().Get("chooseSexAndName"), kTop,
                          {0, -60}, {1060, 70}, TextRole::Heading, TextTone::Heading);
    title.raycastTarget = false;

    auto& avatar = b.Ui(box.transform(), "Avatar", kCenter, {-330, 20}, {360, 360})
                       .AddComponent<Engine::RawImage>();
    avatar.raycastTarget = false;

    // The sexes' buttons in their own colours, shaded for their states; the one not chosen is
    // drawn at half its alpha.
    const auto sexButton = [&](const char* name, const char* key, float x, Engine::Color color) {
        // The button belongs to the scene, so the pointer returned below stays valid after the
        // lambda. The shades scale red, green and blue and keep alpha at 1: a channel of 0.8 gives
        // 0.44 normally, 0.56 highlighted and 0.32 pressed.
        auto& button = b.Button(box.transform(), name, key, kCenter, {x, 130}, {240, 90});
        const auto shade = [&color](float k) {
            return Engine::Color(color.r * k, color.g * k, color.b * k, 1);
        };
        button.look->normal = shade(0.55f);
        button.look->highlighted = shade(0.7f);
        button.look->pressed = shade(0.4f);
        // Both buttons start at half alpha, since neither sex is chosen yet.
        button.GetComponent<Engine::Image>()->SetAlpha(0.5f);
        return &button;
    };
    Engine::Button* male = sexButton("MaleButton", "FamilyMale", 60, theme.colours.male);
    Engine::Button* female = sexButton("FemaleButton", "FamilyFemale", 340, theme.colours.female);

    auto& nameLabel = b.Label(box.transform(), "NameLabel", b.Texts().Get("chooseName"), kCenter,
                              {200, 10}, {520, 50}, TextRole::Body);
    nameLabel.raycastTarget = false;
    GameObject& input = b.Ui(box.transform(), "NameInput", kCenter, {200, -60}, {520, 70});
    auto& inputBack = input.AddComponent<Engine::Image>();
    StylePanel(theme, inputBack, PanelKind::Card);
    inputBack.color = theme.colours.input;
    auto& field = input.AddComponent<Engine::InputField>();
    field.targetGraphic = &inputBack;
    auto& inputText =
        b.Label(input.transform(), "Text", "", kStretch, {}, {-20, 0}, TextRole::Body);
    inputText.color = theme.colours.inputText;
    inputText.raycastTarget = false;
    const Engine::Ref<Engine::Text> shownName(&inputText);
    // The visible name is a separate label, so each change of the field is copied into it. The Ref
    // is captured by value and tested on every call, so a change that arrives without a label is
    // ignored.
    field.onValueChanged.AddPersistentListener([shownName](const std::string& text) {
        if (shownName) shownName->text = text;
    });

    auto& start = b.Button(box.transform(), "StartButton", "startPlaying", kCenter, {200, -200},
                           {360, 90}, ButtonKind::Primary);
    // Hidden through its alpha, so the object itself stays active.
    start.gameObject().AddComponent<Engine::CanvasGroup>().alpha = 0;

    GameObject& notice =
        b.Ui(box.transform(), "Notice", {{0.5f, 0}, {0.5f, 0}}, {0, 50}, {1100, 60});
    notice.SetActive(false);
    auto& noticeText = b.Label(notice.transform(), "Text", "", kStretch, {}, {}, TextRole::Body);
    noticeText.color = theme.colours.bad;
    // The fader lives on an object of its own, apart from the notice, because the notice starts
    // inactive and would hold back a component placed on it.
    auto& fade = b.Waiting("SexAndNameNotice").AddComponent<Game::GUITextFadeOut>();
    fade.textUI = &noticeText;
    fade.objectToFade = notice;

    // Upright: the animal on top, the choices below it.
    auto& upright = box.AddComponent<Menu::OrientationLayout>();
    using Menu::RectPlacement;
    // The result is dereferenced at each use, so every widget passed here must carry a
    // RectTransform.
    const auto rectOf = [](Engine::Component& c) {
        return c.gameObject().GetComponent<Engine::RectTransform>();
    };
    const Vector2 middle{0.5f, 0.5f};
    upright.Add(*box.GetComponent<Engine::RectTransform>(),
                RectPlacement::At(middle, {}, {1020, 1500}));
    upright.Add(*rectOf(title), RectPlacement::At({0.5f, 1}, {0, -60}, {960, 70}));
    upright.Add(*rectOf(avatar), RectPlacement::At(middle, {0, 310}, {520, 520}));
    // Centres at -150 and 150 with a width of 260 leave a gap of 40 between the buttons. Their top
    // edge is at -15, below the picture, which ends at 50 when its centre is 310 and its height
    // 520.
    upright.Add(*rectOf(*male), RectPlacement::At(middle, {-150, -60}, {260, 90}));
    upright.Add(*rectOf(*female), RectPlacement::At(middle, {150, -60}, {260, 90}));
    upright.Add(*rectOf(nameLabel), RectPlacement::At(middle, {0, -170}, {700, 50}));
    upright.Add(*input.GetComponent<Engine::RectTransform>(),
                RectPlacement::At(middle, {0, -250}, {700, 80}));
    upright.Add(*rectOf(start), RectPlacement::At(middle, {0, -400}, {420, 96}));
    upright.Add(*notice.GetComponent<Engine::RectTransform>(),
                RectPlacement::At({0.5f, 0}, {0, 60}, {960, 60}));

    // A camera in front of the animal, filming it for the dialog while the dialog is open.
    Engine::Camera* camera = nullptr;
    if (refs.player) {
        // A child of the player, so it keeps its place in front of the animal when the animal
        // moves or turns.
        GameObject& cameraObject = world.CreateObject("SexAndNameCamera", refs.player);
        cameraObject.transform().SetLocalPosition({0.6f, 1.1f, 3.2f});
        // Aimed after it is placed, because the direction depends on the camera's own position.
        // The target is 0.6 above the player's origin, in world space.
        cameraObject.transform().LookAt(refs.player->position() + Engine::Vector3{0, 0.6f, 0});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->fieldOfView = 40;
        camera->farClipPlane = 60;
        camera->targetTexture =
            std::make_shared<Engine::RenderTexture>(kAvatarPixels, kAvatarPixels, 24);
        // Starts disabled, so nothing is filmed until it is switched on. Both AvatarView and the
        // dialog get a pointer to it.
        camera->SetEnabled(false);
        auto& view = cameraObject.AddComponent<AvatarView>();
        view.camera = camera;
        view.image = &avatar;
    }

    // Placed on a waiting object and not on the dialog's root, which it receives as
    // customizationMenu: the controller must not depend on the panel it manages being active.
    auto& dialog = b.Waiting("CustomizationSexAndName")
                       .AddComponent<Menu::Customization::CustomizationSexAndName>();
    dialog.cameraAvatar = camera;
    dialog.tutorial = &tutorial;
    dialog.time = refs.time;
    dialog.customizationMenu = root;
    dialog.input = &field;
    dialog.male = male;
    dialog.female = female;
    dialog.startGame = &start;
    dialog.textMessage = &fade;
    // A player without a PlayerCustomization component gives a null playerLook.
    if (refs.player)
        dialog.playerLook =
            refs.player->gameObject().GetComponent<Menu::Customization::PlayerCustomization>();
}

}  // namespace Quillomb::Content
