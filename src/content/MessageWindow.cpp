#include "content/MessageWindow.h"

#include "hud/GameMessage.h"
#include "play/GameTimeController.h"

namespace Quillomb::Content {

MessageWindowObjects BuildMessageWindow(SceneBuilder& b, Transform& canvas,
                                        Game::GameTimeController& time) {
    GameObject& window = b.Ui(canvas, "MessageWindow", kStretch);
    window.SetActive(false);
    GameObject& messageObject = b.Panel(window.transform(), "MessageObject", false);
    GameObject& box = b.Ui(messageObject.transform(), "Box", kCenter, {}, {1000, 520});
    box.AddComponent<Engine::Image>().color = Engine::Color(0.1f, 0.12f, 0.1f, 0.95f);
    auto& messageText =
        b.Label(box.transform(), "MessageText", "", kTop, {0, -130}, {920, 200}, 32);
    auto& shortText =
        b.Label(box.transform(), "ShortDescriptionText", "", kCenter, {0, -50}, {920, 80}, 26);
    shortText.color = Engine::Color(1, 0.9f, 0.5f, 1);
    for (Engine::Text* label : {&messageText, &shortText})
        label->raycastTarget = false;
    auto& close = b.Button(box.transform(), "CloseButton", "Continue", kCenter, {0, -190});
    auto& close2 =
        b.Button(box.transform(), "CloseButton2", "Close", kTopRight, {-80, -45}, {130, 60});
    auto& skip = b.Button(box.transform(), "SkipTutorialButton", "tutorialSkip", {{0, 0}, {0, 0}},
                          {150, 50}, {260, 60});
    skip.gameObject().SetActive(false);

    auto& message = b.Waiting("GameMessage").AddComponent<Game::GameMessage>();
    message.messageObject = messageObject;
    message.messageText = &messageText;
    message.shortDescriptionText = &shortText;
    message.closeButton = &close;
    message.closeButton2 = &close2;
    message.timeController = &time;
    message.window = window;
    return {&message, &skip};
}

}  // namespace Quillomb::Content
