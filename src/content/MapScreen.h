#pragma once
// The world map of the game scene: the HUD's map button, the full-screen map (the world picture
// in a scroll view, its icons, the close button), the top-down map camera, and the icons that
// stand over the player, the quest givers and every animal.

#include "content/SceneBuilder.h"

namespace Quillomb::Game {
class GameTimeController;
class MapController;
}  // namespace Quillomb::Game

namespace Quillomb::Content {

struct PlayerObjects;
struct WorldInfo;

/// The map button on `hud`, the map screen on `canvas` and its controller (waiting for
/// b.Activate()); gives the animal and family templates of `content` an icon (so every
/// pooled copy has one; call it before the spawners make their copies). The sprite of the
/// button is "map".
Game::MapController& BuildMapScreen(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                                    Transform& hud, Game::GameTimeController& time);

/// Once the world stands: frames the map camera on the world of `info` (the area the world
/// picture shows), keeps the map icons out of the main camera's picture, and gives the player
/// and every quest giver an icon.
void AddMapIcons(World& world, Game::MapController& map, const WorldInfo& info,
                 const PlayerObjects& player);

}  // namespace Quillomb::Content
