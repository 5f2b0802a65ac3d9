/*
 * Shows the quest offer, the goal text and the outcome, and passes decisions back to the
 * controller. ProposeToCompleteQuest stores the controller and goal, pauses the game, fills the
 * window and wires its buttons; AcceptQuest or CancelQuest later uses that stored state, so it
 * must hold until a button is pressed. Each of the two closes the window and resumes time, which
 * balances the pause. Once a quest runs, the controller calls RefreshQuestInfo for the text and
 * Win, Lose or LoseMessage at its end.
 */
#include "quests/QuestGUIController.h"

#include "engine/i18n/TextService.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Rendering.h"
#include "play/GameState.h"
#include "play/GameStateFinish.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/UpgradeData.h"
#include "quests/Level.h"
#include "quests/QuestController.h"
#include "quests/QuestLoseGUIController.h"

namespace Quillomb::Data::Levels {

void QuestGUIController::Start() {
    // The goal text stays hidden until StartQuest shows it.
    if (missionText) missionText->gameObject().SetActive(false);
}

void QuestGUIController::OnDestroy() {
    avatar_.reset();
}

std::string QuestGUIController::TitleKey(const std::string& descriptionKey) {
    static constexpr std::string_view kDescription = "Description";
    // The key must be longer than the suffix, so a bare "Description" takes the general title
    // instead of becoming just "Title".
    if (descriptionKey.size() > kDescription.size() && descriptionKey.ends_with(kDescription))
        return descriptionKey.substr(0, descriptionKey.size() - kDescription.size()) + "Title";
    return "questOfferTitle";
}

void QuestGUIController::ShowOfferDetails(const Level& quest) {
    const auto& texts = world().Service<Engine::TextService>();
    if (questTitle) {
        const std::string key = TitleKey(quest.description);
        // A second fallback: the derived key may be well formed and still have no text.
        questTitle->text = texts.Get(texts.HasText(key) ? key : "questOfferTitle");
    }
    // Level 0 stands when the game data, upgrade data or named upgrade is missing, and the reward
    // is then worked out for that level.
    std::int32_t economy = 0;
    if (auto* data = Data::GameData::Instance())
        if (data->upgradeData)
            if (auto* upgrade = data->upgradeData->GetUpgradeByName("economyUpgrName"))
                economy = upgrade->CurrentUpgradeLevel();
    if (rewardCoinsText)
        rewardCoinsText->text =
            std::to_string(Game::GameStateFinish::EconomyReward(quest.reward, economy));
    if (rewardXpText) rewardXpText->text = std::to_string(quest.xpReward);
}

void QuestGUIController::ProposeToCompleteQuest(QuestController& questController,
                                                std::shared_ptr<Level> quest,
                                                Engine::Camera* avatarCamera) {
    currentQuestController = &questController;
    currentLevel = std::move(quest);
    if (timeController) timeController->Pause();
    if (questProposalWindow) questProposalWindow->SetActive(true);
    if (questText && currentLevel)
        questText->text = world().Service<Engine::TextService>().Get(currentLevel->description);
    if (currentLevel) ShowOfferDetails(*currentLevel);
    if (giverAvatar && avatarCamera) {
        avatar_ = SetupAvatar(*avatarCamera);
        auto& rendering = world().Service<Engine::Rendering>();
        // One id for the screen's picture: the texture of each offer replaces the last.
        avatarId_ = rendering.RegisterTexture(avatar_);
        giverAvatar->textureId = avatarId_;
    }
    // The handlers run later, possibly after an interstitial, when this screen may be gone. They
    // hold a reference they can test instead of a bare this pointer.
    Engine::Ref<QuestGUIController> self(this);
    if (acceptButton) {
        // Each offer wires the buttons anew. Without clearing them, a second offer would leave two
        // handlers and one press would run AcceptQuest twice.
        acceptButton->onClick.RemoveAllListeners();
        acceptButton->onClick.AddListener([self] {
            Game::GameState::ShowInterstitialInQuestGUIMenu([self] {
                if (self) self->AcceptQuest();
            });
        });
    }
    if (cancelButton) {
        cancelButton->onClick.RemoveAllListeners();
        cancelButton->onClick.AddListener([self] {
            Game::GameState::ShowInterstitialInQuestGUIMenu([self] {
                if (self) self->CancelQuest();
            });
        });
    }
}

void QuestGUIController::AcceptQuest() {
    // The quest starts while the game is still paused, so its content is in place before time
    // resumes.
    if (QuestController* controller = currentQuestController.get())
        if (currentLevel) StartQuest(*controller, currentLevel);
    if (questProposalWindow) questProposalWindow->SetActive(false);
    if (timeController) timeController->Resume();
}

void QuestGUIController::CancelQuest() {
    if (questProposalWindow) questProposalWindow->SetActive(false);
    if (timeController) timeController->Resume();
}

void QuestGUIController::StartQuest(QuestController& questController,
                                    std::shared_ptr<Level> quest) {
    questController.StartQuest(std::move(quest));
    // By now the controller's StartQuest has asked its screen to refresh the goal text, so the
    // label appears with the new goal.
    if (missionText) missionText->gameObject().SetActive(true);
}

void QuestGUIController::RefreshQuestInfo(const Level& currentQuest) {
    if (missionText) missionText->text = currentQuest.GetLevelInfo();
}

void QuestGUIController::Win(QuestController& questController, Level& currentQuest) {
    if (missionText) missionText->gameObject().SetActive(false);
    // The quest is not finished here. The window receives the controller, and until FinishQuest
    // runs the controller still counts the quest as current.
    if (winMenu) winMenu->Win(questController, currentQuest);
}

void QuestGUIController::Lose(QuestController& questController, Level& /*currentQuest*/) {
    if (missionText) missionText->gameObject().SetActive(false);
    questController.FinishQuest();
}

void QuestGUIController::LoseMessage(QuestController& questController, Level& currentQuest) {
    // The message is read before FinishQuest, which drops the controller's shared hold on the
    // quest that currentQuest refers to.
    if (loseGUIController) loseGUIController->Show(currentQuest.GetLoseMessage());
    if (missionText) missionText->gameObject().SetActive(false);
    questController.FinishQuest();
}

Engine::TexturePtr QuestGUIController::SetupAvatar(Engine::Camera& camera) {
    auto& rendering = world().Service<Engine::Rendering>();
    // The camera is switched on just for this one picture and off again at the end, so it does not
    // go on drawing with the scene.
    camera.SetEnabled(true);
    auto target = std::make_shared<Engine::RenderTexture>(kAvatarSize, kAvatarSize, 24);
    camera.targetTexture = target;
    rendering.RenderCamera(camera);
    auto texture =
        std::make_shared<Engine::Texture2D>("QuestGiverAvatar", kAvatarSize, kAvatarSize);
    // ReadPixels copies from the active render texture, so the target has to be made active first.
    // The previous one is put back afterwards so that other drawing is not redirected.
    const Engine::RenderTexturePtr previous = rendering.activeRenderTexture();
    rendering.SetActiveRenderTexture(target);
    rendering.ReadPixels(
        *texture, {0, 0, static_cast<float>(kAvatarSize), static_cast<float>(kAvatarSize)}, 0, 0);
    rendering.SetActiveRenderTexture(previous);
    rendering.Apply(*texture);
    // The camera lets go of the target before its release. The returned texture has its own copy
    // of the pixels and does not depend on the target.
    camera.targetTexture = nullptr;
    target->Release();
    camera.SetEnabled(false);
    return texture;
}

}  // namespace Quillomb::Data::Levels
