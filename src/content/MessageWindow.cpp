#include "content/MessageWindow.h"

#include "hud/GameMessage.h"
#include "menu/MenuFitter.h"
#include "play/GameTimeController.h"

namespace Quillomb::Content {

namespace {

// The message box hangs from the top of the screen, above the player's animal in the middle:
// just under the top edge in landscape, and on an upright screen below the HUD's right-hand
// column of buttons.
class MessageBoxPlacement : public Menu::MenuFitter {
  public:
    static constexpr Vector2 kSize{1000, 360};
    Engine::Ref<Engine::RectTransform> box;

    void FitMenuToLandscape() override { Place(-60); }
    void FitMenuToPortrait() override { Place(-500); }

  private:
    void Place(float top) {
        if (box) ChangeRectPosition(*box, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, top}, kSize);
    }
};

}  // namespace

MessageWindowObjects BuildMessageWindow(SceneBuilder& b, Transform& canvas,
                                        Game::GameTimeController& time) {
    GameObject& window = b.Ui(canvas, "MessageWindow", kStretch);
    window.SetActive(false);
    GameObject& messageObject = b.Panel(window.transform(), "MessageObject", false);
    // In the upper part of the screen, clear of the player's animal in the middle, in either
    // orientation (MessageBoxPlacement).
    GameObject& box =
        b.Ui(messageObject.transform(), "Box", kTop, {0, -60}, MessageBoxPlacement::kSize);
    box.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1};
    box.AddComponent<MessageBoxPlacement>().box = box.GetComponent<Engine::RectTransform>();
    auto& boxImage = box.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), boxImage, PanelKind::Window);
    // Under a message the backdrop takes the touches; under a hint they reach the game (the
    // joystick's area on an upright touch screen reaches up behind the box).
    boxImage.raycastTarget = false;
    auto& messageText =
        b.Label(box.transform(), "MessageText", "", kTop, {0, -90}, {920, 150}, TextRole::Body);
    auto& shortText = b.Label(box.transform(), "ShortDescriptionText", "", kCenter, {0, -35},
                              {920, 60}, TextRole::Small);
    shortText.color = b.Theme().colours.heading;
    for (Engine::Text* label : {&messageText, &shortText})
        label->raycastTarget = false;
    // One button goes on; the skip button ends the tutorial.
    auto& close = b.Button(box.transform(), "CloseButton", "Continue", kCenter, {0, -125},
                           {260, 76}, ButtonKind::Primary);
    auto& skip = b.Button(box.transform(), "SkipTutorialButton", "tutorialSkip", {{0, 0}, {0, 0}},
                          {150, 55}, {260, 60});
    skip.gameObject().SetActive(false);

    auto& message = b.Waiting("GameMessage").AddComponent<Game::GameMessage>();
    message.messageObject = messageObject;
    message.messageText = &messageText;
    message.shortDescriptionText = &shortText;
    message.closeButton = &close;
    message.timeController = &time;
    message.window = window;
    return {&message, &skip};
}

}  // namespace Quillomb::Content
