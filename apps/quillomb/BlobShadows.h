#pragma once
// Blob shadows: at quality levels without a shadow map (QualityLevel::shadowMapSize 0) each
// animal (the player's Engine::Animal and everything wearing a Game::AnimalLook but the pickups:
// the family, the wildlife, the quest companion) gets a soft dark disc on
// the ground below it, a child "BlobShadow" kept flat on the terrain every frame; at the other
// levels the discs are hidden and the sun's shadow map draws the shadows.

namespace Engine {
class World;
}

namespace Quillomb::App {

/// Adds the missing discs and places or hides them all (SceneLook calls it every frame).
void UpdateBlobShadows(Engine::World& world);

}  // namespace Quillomb::App
