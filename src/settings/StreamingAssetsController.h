#pragma once
// Hands the sound controller its name-to-clip table and the map its world picture: at start from
// the scene's own clips and picture, or from the "sounds" and "sprites" asset bundles in the
// streaming-assets folder.

#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {
class MapController;
}

namespace Quillomb::AssetBundles {

class StreamingAssetsController : public Engine::Behaviour {
  public:
    Engine::Ref<Sound::SoundController> soundController;
    Engine::Ref<Game::MapController> mapController;
    std::vector<Engine::AudioClipPtr> audioClips;
    Engine::SpritePtr mapSprite;

    /// Loads every clip of the "sounds" bundle over the next frames and hands them to the sound
    /// controller. Start it with StartRoutine.
    Engine::Routine DownloadAndCacheSounds();
    /// Loads the "worldmap" sprite of the "sprites" bundle and hands it to the map.
    Engine::Routine DownloadAndCacheSprites();

    /// The table of `clips`, each under its own name; of two clips with one name the first is
    /// kept (logged).
    Sound::SoundController::SoundDictionary BuildTable(
        const std::vector<Engine::AudioClipPtr>& clips);

  protected:
    void Start() override;
};

}  // namespace Quillomb::AssetBundles
