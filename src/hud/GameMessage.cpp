/*
 * Fills a message box from text keys, either as a message that stops the game or as a hint over
 * the running game. SetModal sets the mode before SetTexts, which wires or clears the close
 * buttons by it. The keys are kept, so that a language change can look the shown texts up again. A
 * press on a close button leads to Closing, which ends by telling the listeners of MessageShown.
 */
#include "hud/GameMessage.h"

#include "engine/i18n/TextService.h"
#include "play/GameTimeController.h"

namespace Quillomb::Game {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}
}  // namespace

void GameMessage::ShowWithPause(const std::string& v, const std::string& shortDescripton) {
    SetModal(true);
    SetTexts(v, shortDescripton);
    if (timeController) timeController->Pause();
}

void GameMessage::ShowHint(const std::string& v, const std::string& shortDescripton) {
    SetModal(false);
    SetTexts(v, shortDescripton);
}

void GameMessage::SetTexts(const std::string& v, const std::string& shortDescripton) {
    Show(window, true);
    if (shortDescriptionText) shortDescriptionText->gameObject().SetActive(true);
    if (hint_) {
        // A hint is not closed by a button: it lasts until the next message or Hide.
        for (auto* button : {closeButton.get(), closeButton2.get()})
            if (button) button->onClick.RemoveAllListeners();
    } else {
        SetupButtons();
    }
    shownKey_ = v;
    shownShortKey_ = shortDescripton;
    RetakeTexts();
    Show(messageObject, true);
}

void GameMessage::RetakeTexts() {
    auto& texts = world().Service<Engine::TextService>();
    if (messageText) messageText->text = shownKey_.empty() ? "" : texts.Get(shownKey_);
    if (shortDescriptionText)
        shortDescriptionText->text = shownShortKey_.empty() ? "" : texts.Get(shownShortKey_);
}

void GameMessage::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    textsChanged_ =
        world().Service<Engine::TextService>().LanguageChanged.Add([this] { RetakeTexts(); });
}

void GameMessage::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    world().Service<Engine::TextService>().LanguageChanged.Remove(textsChanged_);
}

void GameMessage::SetModal(bool modal) {
    // Leaves early when the mode is unchanged. Without this a second hint in a row would store the
    // backdrop already cleared by the first, and the next message would get an invisible one back.
    if (modal == !hint_) return;
    hint_ = !modal;
    for (auto* button : {closeButton.get(), closeButton2.get()})
        if (button) button->gameObject().SetActive(modal);
    Engine::Image* backdrop =
        messageObject ? messageObject->GetComponent<Engine::Image>() : nullptr;
    if (!backdrop) return;
    if (!modal) {
        backdropColor_ = backdrop->color;
        backdropTouches_ = backdrop->raycastTarget;
        backdrop->color.a = 0;
        backdrop->raycastTarget = false;
    } else {
        backdrop->color = backdropColor_;
        backdrop->raycastTarget = backdropTouches_;
    }
}

// Goes through ShowWithPause so that hint mode ends and the texts are blanked; messageObject
// itself stays active.
void GameMessage::Hide() {
    ShowWithPause("", "");
    Show(window, false);
}

void GameMessage::SetupButtons() {
    Engine::Ref<GameMessage> self(this);
    for (auto* button : {closeButton.get(), closeButton2.get()}) {
        if (!button) continue;
        // SetTexts runs this for each modal message, so old listeners go first; otherwise the
        // third message would start three closings on one press.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
}

void GameMessage::InvokeCloseButton() {
    if (closeButton) closeButton->onClick.Invoke();
}

void GameMessage::ChangeShortMessagePosition(float height) {
    if (!shortDescriptionText) return;
    if (auto* rect = shortDescriptionText->rectTransform()) rect->anchoredPosition.y = height;
}

void GameMessage::Close() {
    StartRoutine(Closing());
}

Engine::Routine GameMessage::Closing() {
    co_await Engine::NextFrame{};
    // Time and display are settled before the event, so a listener may show the next message at
    // once; raised earlier, that message's pause and box would be undone here.
    if (timeController) timeController->Resume();
    Show(messageObject, false);
    MessageShown.Raise();
}

}  // namespace Quillomb::Game
