/*
 * Reacts to LevelChanged of the player record fetched in Start by opening the window and
 * restarting its close lock. OnLevelChanged notes in winMenuActive whether the win window was up,
 * and OnClose uses that note to choose between closing at once and going through an interstitial.
 * Pausing and resuming test the win window afresh, because time may restart only when the last of
 * the two windows closes.
 */
#include "play/LevelUpMenu.h"

#include <string>

#include "engine/i18n/TextService.h"
#include "engine/tween/Tweens.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "play/StarAnimation.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

void LevelUpMenu::Start() {
    if (auto* data = Data::GameData::Instance())
        if (data->skillData) character = data->skillData->GetPlayerStats();
    if (character) character->LevelChanged.Add(this, &LevelUpMenu::OnLevelChanged);
    if (close) close->onClick.AddListener(this, &LevelUpMenu::OnClose);
}

void LevelUpMenu::OnDestroy() {
    // The record outlives the scene.
    if (character) character->LevelChanged.Remove(this, &LevelUpMenu::OnLevelChanged);
    if (close) close->onClick.RemoveListener(this, &LevelUpMenu::OnClose);
}

bool LevelUpMenu::WinMenuShown() const {
    return winmenu && winmenu->activeInHierarchy();
}

void LevelUpMenu::OnLevelChanged(int level) {
    if (auto* data = Data::GameData::Instance())
        if (data->saveData) data->saveData->Save();
    winMenuActive = WinMenuShown();
    if (!winMenuActive)
        if (auto* sound = Sound::SoundController::Instance()) sound->Play("win", 1, 1);
    canClose = false;
    if (lvlUpMenu) lvlUpMenu->SetActive(true);
    if (!WinMenuShown() && gameTime) gameTime->Pause();
    PlayStarAnimation(world().Service<Engine::Tweens>(), stars,
                      closeRectTr ? &closeRectTr->transform() : nullptr);
    const std::string name = character ? character->Name() : std::string();
    if (levelUpMessage)
        levelUpMessage->text = name + " " + world().Service<Engine::TextService>().Get("getLvl") +
                               " " + std::to_string(level);
    if (nextLevelTextValue && character)
        nextLevelTextValue->text = std::to_string(character->NeedXpForLevelUp());
    // A further level-up while the window is open restarts the full second instead of letting the
    // earlier timer unlock it.
    StopRoutine(allowClose_);
    allowClose_ = StartRoutine(AllowClose());
}

Engine::Routine LevelUpMenu::AllowClose() {
    // Real time is needed here: the pause has set the time scale to 0, and a scaled wait would not
    // advance.
    co_await Engine::WaitForSecondsRealtime{1.0f};
    canClose = true;
}

void LevelUpMenu::OnClose() {
    if (!canClose) return;
    if (winMenuActive) {
        Close();
        return;
    }
    Engine::Ref<LevelUpMenu> self(this);
    auto follow = [self] {
        if (self) self->Close();
    };
    if (GameState* hub = GameState::instance())
        hub->ShowInterstitialWithCallback(follow, "");
    else
        follow();
}

void LevelUpMenu::Close() {
    if (lvlUpMenu) lvlUpMenu->SetActive(false);
    // With the win window still open, time stays stopped and its resume button restarts it.
    if (!WinMenuShown() && gameTime) gameTime->Resume();
}

}  // namespace Quillomb::Game
