/*
 * Supplies the sound controller with clips and the map with its sprite, by two routes. Start uses
 * the clips and sprite set on the component, while the two download routines each request a
 * bundle, wait for it and pass its content to the same receivers. If a request fails, the routine
 * logs the error and hands nothing over, so what Start supplied stays in use.
 */
#include "settings/StreamingAssetsController.h"

#include "engine/assets/Assets.h"
#include "menu/MapController.h"

namespace Quillomb::AssetBundles {

namespace {
Engine::AssetBundleRequestPtr Request(Engine::World& world, const char* name) {
    auto& assets = world.Service<Engine::Assets>();
    return assets.RequestBundle(assets.streamingAssetsPath() + "/" + name);
}
}  // namespace

void StreamingAssetsController::Start() {
    if (mapController) mapController->SetMapSprite(mapSprite);
    if (soundController) soundController->InitializeSoundDictionary(BuildTable(audioClips));
}

Sound::SoundController::SoundDictionary StreamingAssetsController::BuildTable(
    const std::vector<Engine::AudioClipPtr>& clips) {
    Sound::SoundController::SoundDictionary table;
    for (const auto& clip : clips) {
        if (!clip) continue;
        // emplace does not overwrite an existing key, so the order of `clips` decides which
        // duplicate is kept.
        if (!table.emplace(clip->name(), clip).second)
            world().log().Error("Duplicate audio clip name: " + clip->name());
    }
    return table;
}

Engine::Routine StreamingAssetsController::DownloadAndCacheSounds() {
    auto request = Request(world(), "sounds");
    co_await request->Wait();
    if (request->result() != Engine::WebRequestResult::Success) {
        world().log().Error("Failed to load asset bundle: " + request->error());
        co_return;
    }
    auto bundle = request->assetBundle();
    auto clips = bundle->LoadAllAudioClips();
    // Checks all clips once a frame. Any state other than Loading ends the wait for a clip, so a
    // failed one does not hold up the rest.
    for (;;) {
        bool waiting = false;
        for (const auto& clip : clips)
            if (clip->loadState() == Engine::AudioDataLoadState::Loading) waiting = true;
        if (!waiting) break;
        world().log().Info("Waiting for sounds to load...");
        co_await Engine::NextFrame{};
    }
    // A clip that failed to decode would never finish loading: leave it out.
    std::vector<Engine::AudioClipPtr> loaded;
    for (const auto& clip : clips) {
        if (clip->loadState() == Engine::AudioDataLoadState::Loaded)
            loaded.push_back(clip);
        else
            world().log().Error("Audio clip failed to load: " + clip->name());
    }
    // This replaces the whole table from Start rather than adding to it, so a clip that is missing
    // from the bundle or failed to load can no longer be played by name. It also sets and starts
    // the ambience again.
    if (soundController) soundController->InitializeSoundDictionary(BuildTable(loaded));
    world().log().Info("All audio clips loaded.");
    bundle->Unload();
}

Engine::Routine StreamingAssetsController::DownloadAndCacheSprites() {
    auto request = Request(world(), "sprites");
    co_await request->Wait();
    if (request->result() != Engine::WebRequestResult::Success) {
        world().log().Error("Failed to load asset bundle: " + request->error());
        co_return;
    }
    auto bundle = request->assetBundle();
    auto sprite = bundle->LoadSprite("worldmap");
    if (!sprite) {
        world().log().Error("Sprite worldmap not found in bundle.");
        co_return;
    }
    if (mapController) mapController->SetMapSprite(sprite);
    bundle->Unload();
}

}  // namespace Quillomb::AssetBundles
