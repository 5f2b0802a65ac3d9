#pragma once
// The animal's look in the game scene: the player's look and portrait (PlayerCustomization with
// its portrait camera), the HUD's customization entry (the portrait and the "Customize" button)
// and the customization menu with its preview model, filmed far from the world.

#include "content/SceneBuilder.h"

namespace Quillomb::Data::Levels {
class SceneLoader;
}
namespace Quillomb::Game {
class GameTimeController;
}
namespace Quillomb::Menu::Customization {
class CustomizationSkinController;
class PlayerCustomization;
}  // namespace Quillomb::Menu::Customization

namespace Quillomb::Content {

/// What BuildCustomization made.
struct CustomizationObjects {
    Engine::Ref<Menu::Customization::PlayerCustomization> player;
    Engine::Ref<Menu::Customization::CustomizationSkinController> menu;
    Engine::Ref<GameObject> preview;
};

/// The player's body as the family members are built too: length, height, width (metres),
/// tail (metres).
inline constexpr Engine::Vector3 kPlayerLookBody{1.3f, 0.9f, 0.45f};
inline constexpr float kPlayerLookTail = 0.55f;

/// Dresses `player` (the player's animal, already active) and builds the HUD entry under `hud`
/// and the menu on `canvas`. `time` pauses the game while the menu is open.
CustomizationObjects BuildCustomization(SceneBuilder& b, const SceneContent& content,
                                        Transform& canvas, Transform& hud,
                                        Game::GameTimeController& time, GameObject& player);

/// The main menu's "Customize" button beside Play (under `mainMenu`): it loads the game with
/// the customization menu open.
Engine::Button& BuildMenuCustomizeButton(SceneBuilder& b, Transform& mainMenu,
                                         Data::Levels::SceneLoader& loader);

/// Gives a family member's template the player's look (AnimalBody and FamilyCustomization on
/// its AnimalLook).
void WearPlayerLook(GameObject& member);

}  // namespace Quillomb::Content
