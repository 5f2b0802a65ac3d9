// Fuzz target for the sprites cache: the input stands for a "sprites.cache" (framed as
// CacheInputs.h says) in the data folder of a game whose sprites bundle holds two small
// pictures. Any input must end in the bundle's own pictures, by name and size, read from the
// file or decoded anew. A file passed over must be kept aside as it was, never lost.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CacheInputs.h"
#include "content/Sprites.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/storage/DataFolder.h"

namespace {

struct Setup {
    FuzzInputs::Scratch content{"quillomb-sprites-fuzz-content"};
    FuzzInputs::Scratch data{"quillomb-sprites-fuzz-data"};
    FuzzInputs::Bytes head;

    Setup() {
        std::filesystem::create_directories(content.path() / "StreamingAssets");
        FuzzInputs::WriteBytes(content.path() / "StreamingAssets" / "sprites",
                               FuzzInputs::SpriteBundle());
        Engine::World world(3);
        world.EmplaceService<Engine::DataFolder>(data.path().string());
        if (Quillomb::Content::LoadSprites(world, content.path()).size() != 2) abort();
        const auto file = FuzzInputs::ReadBytes(data.path() / "sprites.cache");
        head.assign(file.begin(), file.begin() + 20);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytesIn, std::size_t size) {
    static Setup s;
    s.data.Empty();
    const std::filesystem::path file = s.data.path() / "sprites.cache";
    const FuzzInputs::Bytes bytes = FuzzInputs::Framed(bytesIn, size, s.head);
    FuzzInputs::WriteBytes(file, bytes);

    Engine::World world(3);
    world.EmplaceService<Engine::DataFolder>(s.data.path().string());
    const std::vector<std::string> names = Quillomb::Content::LoadSprites(world, s.content.path());
    if (names != std::vector<std::string>{"worldmap", "coin"}) abort();
    const auto& rendering = world.Service<Engine::Rendering>();
    const auto map = rendering.FindSprite("worldmap"), coin = rendering.FindSprite("coin");
    if (!map || !coin || map->texture()->width() != 5 || map->texture()->height() != 3 ||
        coin->texture()->width() != 2 || coin->texture()->height() != 4)
        abort();
    const auto kept = s.data.path() / "sprites.cache.unreadable.1";
    if (std::filesystem::exists(kept) && FuzzInputs::ReadBytes(kept) != bytes) abort();
    return 0;
}
