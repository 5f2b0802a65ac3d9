#pragma once
// The "sprites" bundle of the streaming-assets folder made drawable: every picture in it is
// handed to the renderer under its name, so that any Image naming it shows it.

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Quillomb::Content {

/// Loads every picture of `contentDir`/StreamingAssets/sprites into the render service's sprites
/// and returns their names in bundle order. A missing or damaged bundle is logged (Images then
/// draw plain rectangles) and gives none.
std::vector<std::string> LoadSprites(Engine::World& world, const std::filesystem::path& contentDir);

}  // namespace Quillomb::Content
