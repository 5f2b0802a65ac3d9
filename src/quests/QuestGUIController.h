#pragma once
// The quest screens: the offer window (the goal's description beside the giver's picture, with
// accept and cancel behind the interstitial step), the goal text during play, and the hand-over
// of a won or lost quest to the quest-finished window, the lose window or the controller.

#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Engine {
class Camera;
}
namespace Quillomb::Game {
class GameStateFinish;
class GameTimeController;
}  // namespace Quillomb::Game

namespace Quillomb::Data::Levels {

class Level;
class QuestController;
class QuestLoseGUIController;

class QuestGUIController : public Engine::Behaviour {
  public:
    /// Side of the giver's picture, pixels.
    static constexpr int kAvatarSize = 256;

    Engine::Ref<Engine::Text> missionText;
    Engine::Ref<Game::GameTimeController> timeController;
    Engine::Ref<Engine::GameObject> questProposalWindow;
    Engine::Ref<Engine::Text> questText;
    Engine::Ref<Engine::Button> acceptButton;
    Engine::Ref<Engine::Button> cancelButton;
    /// Shows the giver's picture.
    Engine::Ref<Engine::RawImage> giverAvatar;
    Engine::Ref<QuestLoseGUIController> loseGUIController;
    Engine::Ref<Game::GameStateFinish> winMenu;
    Engine::Ref<QuestController> currentQuestController;
    std::shared_ptr<Level> currentLevel;
    /// The offer's title and what the quest pays, shown beside their icons; each optional. The
    /// title is the text of the description's key with "Description" turned into "Title"
    /// ("questHuntDescription" -> "questHuntTitle"), or of "questOfferTitle" without one; the
    /// coins are what a win pays now, the economy upgrade's share included.
    Engine::Ref<Engine::Text> questTitle;
    Engine::Ref<Engine::Text> rewardCoinsText;
    Engine::Ref<Engine::Text> rewardXpText;

    /// The key of the title of a quest described by `descriptionKey` (see questTitle).
    static std::string TitleKey(const std::string& descriptionKey);

    /// Opens the offer of `quest` with the picture of `avatarCamera` (may be null); pauses.
    void ProposeToCompleteQuest(QuestController& questController, std::shared_ptr<Level> quest,
                                Engine::Camera* avatarCamera);
    /// Starts the offered quest, hides the offer and resumes.
    void AcceptQuest();
    /// Hides the offer and resumes; the giver stays available.
    void CancelQuest();
    void StartQuest(QuestController& questController, std::shared_ptr<Level> quest);
    /// missionText = the goal text.
    void RefreshQuestInfo(const Level& currentQuest);
    void Win(QuestController& questController, Level& currentQuest);
    void Lose(QuestController& questController, Level& currentQuest);
    void LoseMessage(QuestController& questController, Level& currentQuest);
    /// Renders `camera` once into a 256 x 256 target with a 24-bit depth buffer and returns a
    /// copy of its pixels (RGBA8, no mipmaps); the camera is left disabled. The caller owns the
    /// texture.
    Engine::TexturePtr SetupAvatar(Engine::Camera& camera);

    /// The picture the open offer shows (owned by this screen), or null.
    const Engine::TexturePtr& avatarTexture() const { return avatar_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowOfferDetails(const Level& quest);
    Engine::TexturePtr avatar_;
    int avatarId_ = 0;
};

}  // namespace Quillomb::Data::Levels
