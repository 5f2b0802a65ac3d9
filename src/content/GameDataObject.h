#pragma once
// The persistent game-data object: GameData holding the data assets, and SaveData beside it,
// which loads the save file as soon as it is added.

#include "content/DataAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Quillomb::Content {

/// Creates the object "GameData" in the active scene. When a GameData already lives, the new
/// object destroys itself (the returned reference is then transient and already gone).
Engine::GameObject& CreateGameDataObject(Engine::World& world, const DataAssets& assets);

}  // namespace Quillomb::Content
