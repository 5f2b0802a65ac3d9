/*
 * Runs the first-launch dialog as a coroutine that pauses the game, sets the controls up and ends,
 * leaving the rest to their listeners. Name edits and the sex choice are written to the player's
 * record immediately, so confirming only checks them and closes the dialog. StartGame either
 * closes everything down and hands over to the tutorial, or writes the reasons for refusing and
 * leaves the dialog open. The wired_ flag pairs the listeners with their removal, whether the
 * dialog ends by confirming or by destruction.
 */
#include "customization/CustomizationSexAndName.h"

#include <string>

#include "engine/i18n/TextService.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"
#include "tutorial/Tutorial.h"

namespace Quillomb::Menu::Customization {

namespace {

// Characters, not bytes, of UTF-8 text.
std::size_t CountCharacters(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once by its first byte. "é" is C3 A9: C3 counts, A9 & C0 is 80 and does not, giving 1.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void SetImageAlpha(Engine::Button& button, float alpha) {
    if (auto* image = button.GetComponent<Engine::Image>()) image->SetAlpha(alpha);
}

}  // namespace

void CustomizationSexAndName::Start() {
    Data::GameData* data = Data::GameData::Instance();
    if (!data) return;
    dataCustomization = data->customiztionData;
    skillData = data->skillData;
    if (skillData) playerInfo = skillData->GetPlayerStats();
    if (dataCustomization && dataCustomization->firstLaunch) StartRoutine(Dialog());
}

void CustomizationSexAndName::OnDestroy() {
    Unwire();
}

bool CustomizationSexAndName::ValidateShortName() const {
    // Counting characters matters here: "é" is two bytes long but still too short a name. A
    // missing record also fails the check.
    return playerInfo && CountCharacters(playerInfo->Name()) > 1;
}

Engine::Routine CustomizationSexAndName::Dialog() {
    // Everything below waits for the next frame. If the object is destroyed before that, wired_ is
    // still false and Unwire has nothing to remove.
    co_await Engine::NextFrame{};
    if (time) time->Pause();
    open_ = true;
    if (input) input->caretBlinkRate = 0.5f;
    if (customizationMenu) customizationMenu->SetActive(true);
    if (cameraAvatar) cameraAvatar->SetEnabled(true);
    sexChosen = false;
    if (input) input->SetCharacterLimit(kNameLimit);

    if (input) input->onValueChanged.AddListener(this, &CustomizationSexAndName::OnNameChanged);
    // The record gets the default name directly, so it is set even when there is no input field to
    // report the text.
    if (playerInfo) playerInfo->SetName(kDefaultName);
    if (input) input->SetText(kDefaultName);
    // The name field has the keyboard at once: its caret shows where typing goes.
    if (input) input->ActivateInputField();

    if (male) male->onClick.AddListener(this, &CustomizationSexAndName::ChooseMale);
    if (female) female->onClick.AddListener(this, &CustomizationSexAndName::ChooseFemale);
    if (startGame) {
        startGame->onClick.AddListener(this, &CustomizationSexAndName::StartGame);
        // Hidden until Choose shows it, so the button cannot be clicked before a sex is picked.
        startGame->gameObject().SetActive(false);
    }
    wired_ = true;
}

// May be called twice: StartGame unwires on confirming and OnDestroy calls it again, when the
// cleared flag makes it return at once.
void CustomizationSexAndName::Unwire() {
    if (!wired_) return;
    wired_ = false;
    if (input) input->onValueChanged.RemoveListener(this, &CustomizationSexAndName::OnNameChanged);
    if (male) male->onClick.RemoveListener(this, &CustomizationSexAndName::ChooseMale);
    if (female) female->onClick.RemoveListener(this, &CustomizationSexAndName::ChooseFemale);
    if (startGame) startGame->onClick.RemoveListener(this, &CustomizationSexAndName::StartGame);
}

void CustomizationSexAndName::OnNameChanged(const std::string& name) {
    if (playerInfo) playerInfo->SetName(name);
}

void CustomizationSexAndName::ChooseMale() {
    // Both buttons are needed because Choose dims one and brightens the other; with either missing
    // the click does nothing.
    if (male && female) Choose(Skills::SkillData::Gender::Male, *male, *female);
}

void CustomizationSexAndName::ChooseFemale() {
    if (male && female) Choose(Skills::SkillData::Gender::Female, *female, *male);
}

void CustomizationSexAndName::Choose(Skills::SkillData::Gender gender, Engine::Button& chosen,
                                     Engine::Button& other) {
    sexChosen = true;
    // The record must hold the new gender before SetCustomization is called, as the look is meant
    // to show the choice at once.
    if (playerInfo) playerInfo->gender = gender;
    if (playerLook) playerLook->SetCustomization();
    SetImageAlpha(chosen, 1);
    SetImageAlpha(other, 0.5f);
    if (startGame) startGame->gameObject().SetActive(true);
    // The entrance plays for the first choice only. Changing the sex afterwards repeats just the
    // press animation and the dimming.
    if (!startAppeared) AnimateStartButton();
    if (auto* rect = chosen.GetComponent<Engine::RectTransform>()) AnimateButton(*rect);
}

void CustomizationSexAndName::StartGame() {
    auto& texts = world().Service<Engine::TextService>();
    std::string message;
    const bool nameValid = ValidateShortName();
    if (!nameValid) message += texts.Get("charNameTooShort");
    // The wording depends on whether the name was refused too: with the name "A" and no sex, the
    // "also" text follows the name message; with a valid name, the plain request stands alone.
    if (!sexChosen)
        message += texts.Get(message.empty() ? "chooseMaleFemale" : "alsoNeedToChooseSex");
    if (sexChosen && nameValid) {
        open_ = false;
        Unwire();
        if (time) time->Resume();
        if (customizationMenu) customizationMenu->SetActive(false);
        // Cleared before Save, so that the save made here does not come from a state that would
        // open the dialog again.
        if (dataCustomization) dataCustomization->firstLaunch = false;
        if (cameraAvatar) cameraAvatar->SetEnabled(false);
        if (Data::GameData* data = Data::GameData::Instance())
            if (data->saveData) data->saveData->Save();
        if (tutorial) tutorial->StartForPlatform();
        return;
    }
    if (textMessage) textMessage->WriteRealtime(message);
}

void CustomizationSexAndName::AnimateButton(Engine::RectTransform& rect) {
    auto& tweens = world().Service<Engine::Tweens>();
    Engine::Transform& t = rect.transform();
    tweens.Kill(rect);
    // Append starts a new step and Join runs beside it: the button shrinks to 0.9 while turning 10
    // degrees in 0.1 s, then springs back to full size and upright in 0.2 s, 0.3 s in all.
    Engine::Sequence s = tweens.CreateSequence();
    s.Append(tweens.ScaleTo(t, 0.9f, 0.1f).SetEase(Engine::Ease::OutQuad));
    s.Join(tweens.LocalRotateTo(t, {0, 0, 10}, 0.1f));
    s.Append(tweens.ScaleTo(t, 1.0f, 0.2f).SetEase(Engine::Ease::OutElastic));
    s.Join(tweens.LocalRotateTo(t, {0, 0, 0}, 0.2f).SetEase(Engine::Ease::OutElastic));
    // The dialog has paused the game, so the sequence must not depend on game time to advance.
    s.SetUpdate(true);
}

void CustomizationSexAndName::AnimateStartButton() {
    if (!startGame) return;
    startGame->gameObject().SetActive(true);
    startAppeared = true;
    auto& tweens = world().Service<Engine::Tweens>();
    Engine::Transform& t = startGame->transform();
    // Set to zero before the tween starts, so that the button grows from nothing instead of
    // flashing at full size.
    t.SetLocalScale({0, 0, 0});
    Engine::Sequence s = tweens.CreateSequence();
    // The fade needs a CanvasGroup on the button; without one the scaling is the whole sequence.
    if (auto* group = startGame->GetComponent<Engine::CanvasGroup>())
        s.Append(tweens.FadeTo(*group, 1, 0.5f));
    s.Join(tweens.ScaleTo(t, 1.0f, 0.5f).SetEase(Engine::Ease::OutBack));
    s.SetUpdate(true);
}

}  // namespace Quillomb::Menu::Customization
