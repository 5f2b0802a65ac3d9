#include "content/Sprites.h"

#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"

namespace Quillomb::Content {

std::vector<std::string> LoadSprites(Engine::World& world,
                                     const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    const std::string path = (contentDir / "StreamingAssets" / "sprites").string();
    auto bundle = world.Service<Engine::Assets>().LoadBundleFromFile(path);
    if (!bundle) return names;  // logged by the loader
    auto& rendering = world.Service<Engine::Rendering>();
    for (const std::string& name : bundle->GetAllAssetNames())
        if (Engine::SpritePtr sprite = bundle->LoadSprite(name)) {
            rendering.AddSprite(sprite);
            names.push_back(name);
        }
    bundle->Unload();
    return names;
}

}  // namespace Quillomb::Content
