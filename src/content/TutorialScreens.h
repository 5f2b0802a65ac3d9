#pragma once
// The guided tutorial of the game scene with its twelve steps and the browser's shorter ones,
// the one-time tips (a bubble at the first press of a food button once the tutorial is over,
// a window after the first won quest is closed and one after the first family is made), and the
// first-launch sex and name dialog that starts the tutorial.
//
//   ... in the "game" scene builder, once the HUD, the family and the wildlife are built:
//   BuildTutorialScreens(world, refs);

#include "content/MessageWindow.h"
#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameTimeController;
class Tutorial;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

/// The stored-settings keys of the one-time tips: the food buttons' tip and the names of the
/// tip windows' templates.
inline constexpr const char* kFoodButtonTipKey = "ButtonTutorialShown";
inline constexpr const char* kFirstQuestTipName = "TutorialTipFirstQuest";
inline constexpr const char* kFamilyTipName = "TutorialTipFamily";

struct TutorialSceneRefs {
    /// The game's canvas (the dialog and the tip windows go on top of what it holds) and its
    /// HUD panel (the elements the steps point at).
    Transform* canvas = nullptr;
    Transform* hud = nullptr;
    MessageWindowObjects message;
    Game::GameTimeController* time = nullptr;
    /// The player's animal: its walk is the steering step's travel, and the dialog films it.
    Transform* player = nullptr;
    /// The HUD's family button and the family screen's close button (may be absent).
    Engine::Button* familyButton = nullptr;
    Engine::Button* familyCloseButton = nullptr;
    /// The food buttons that carry the button tip (may be absent).
    Engine::Button* eatButton = nullptr;
    Engine::Button* pickUpButton = nullptr;
};

/// Builds everything named above into the active scene; returns the tutorial.
Game::Tutorial& BuildTutorialScreens(World& world, const TutorialSceneRefs& refs);

/// The dialog (SexAndNameDialog.cpp), built by BuildTutorialScreens.
void BuildSexAndNameDialog(SceneBuilder& b, const TutorialSceneRefs& refs,
                           Game::Tutorial& tutorial);

}  // namespace Quillomb::Content
