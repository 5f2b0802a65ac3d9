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
#include "play/GameTimeController.h"
#include "tutorial/Tutorial.h"

namespace Quillomb::Content {

namespace {
constexpr int kAvatarPixels = 256;
}

void BuildSexAndNameDialog(SceneBuilder& b, const TutorialSceneRefs& refs,
                           Game::Tutorial& tutorial) {
    if (!refs.canvas) return;
    World& world = b.world();
    GameObject& root = b.Panel(*refs.canvas, "SexAndNameDialog", false);
    GameObject& box = b.Ui(root.transform(), "Box", kCenter, {}, {1120, 760});
    box.AddComponent<Engine::Image>().color = Engine::Color(0.12f, 0.16f, 0.12f, 0.97f);
    b.Label(box.transform(), "Title", b.Texts().Get("chooseSexAndName"), kTop, {0, -60}, {1100, 70},
            TextRole::Heading)
        .raycastTarget = false;

    auto& avatar = b.Ui(box.transform(), "Avatar", kCenter, {-330, 20}, {360, 360})
                       .AddComponent<Engine::RawImage>();
    avatar.raycastTarget = false;

    const auto sexButton = [&](const char* name, const char* key, float x, Engine::Color color) {
        auto& button = b.Button(box.transform(), name, key, kCenter, {x, 130}, {240, 90});
        button.GetComponent<Engine::Image>()->color = color;
        return &button;
    };
    Engine::Button* male =
        sexButton("MaleButton", "FamilyMale", 60, Engine::Color(0.25f, 0.45f, 0.8f, 0.5f));
    Engine::Button* female =
        sexButton("FemaleButton", "FamilyFemale", 340, Engine::Color(0.8f, 0.35f, 0.55f, 0.5f));

    b.Label(box.transform(), "NameLabel", b.Texts().Get("chooseName"), kCenter, {200, 10},
            {520, 50}, TextRole::Body)
        .raycastTarget = false;
    GameObject& input = b.Ui(box.transform(), "NameInput", kCenter, {200, -60}, {520, 70});
    auto& inputBack = input.AddComponent<Engine::Image>();
    inputBack.color = Engine::Color(0.9f, 0.9f, 0.85f, 1);
    auto& field = input.AddComponent<Engine::InputField>();
    field.targetGraphic = &inputBack;
    auto& inputText =
        b.Label(input.transform(), "Text", "", kStretch, {}, {-20, 0}, TextRole::Body);
    inputText.color = Engine::Color(0.1f, 0.1f, 0.1f, 1);
    inputText.raycastTarget = false;
    const Engine::Ref<Engine::Text> shownName(&inputText);
    field.onValueChanged.AddPersistentListener([shownName](const std::string& text) {
        if (shownName) shownName->text = text;
    });

    auto& start =
        b.Button(box.transform(), "StartButton", "startPlaying", kCenter, {200, -200}, {360, 90});
    start.GetComponent<Engine::Image>()->color = Engine::Color(0.2f, 0.55f, 0.25f, 1);
    start.gameObject().AddComponent<Engine::CanvasGroup>().alpha = 0;

    GameObject& notice =
        b.Ui(box.transform(), "Notice", {{0.5f, 0}, {0.5f, 0}}, {0, 50}, {1100, 60});
    notice.SetActive(false);
    auto& noticeText = b.Label(notice.transform(), "Text", "", kStretch, {}, {}, TextRole::Body);
    noticeText.color = Engine::Color(1, 0.55f, 0.45f, 1);
    auto& fade = b.Waiting("SexAndNameNotice").AddComponent<Game::GUITextFadeOut>();
    fade.textUI = &noticeText;
    fade.objectToFade = notice;

    // A camera in front of the animal, filming it for the dialog while the dialog is open.
    Engine::Camera* camera = nullptr;
    if (refs.player) {
        GameObject& cameraObject = world.CreateObject("SexAndNameCamera", refs.player);
        cameraObject.transform().SetLocalPosition({0.6f, 1.1f, 3.2f});
        cameraObject.transform().LookAt(refs.player->position() + Engine::Vector3{0, 0.6f, 0});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->fieldOfView = 40;
        camera->farClipPlane = 60;
        camera->targetTexture =
            std::make_shared<Engine::RenderTexture>(kAvatarPixels, kAvatarPixels, 24);
        camera->SetEnabled(false);
        auto& view = cameraObject.AddComponent<AvatarView>();
        view.camera = camera;
        view.image = &avatar;
    }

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
    if (refs.player)
        dialog.playerLook =
            refs.player->gameObject().GetComponent<Menu::Customization::PlayerCustomization>();
}

}  // namespace Quillomb::Content
