#pragma once
// The animals art the window draws animals with: the models, clips and coats of the bundle
// content/StreamingAssets/animals (made by tools/art/make_animals.sh), read once. A missing or
// damaged bundle is logged once and the animals keep their simple jointed bodies.

#include <map>
#include <memory>
#include <string>

#include "engine/anim/SkinnedRig.h"
#include "engine/assets/Texture2D.h"

namespace Engine {
class Log;
}

namespace Quillomb::App {

struct AnimalArt {
    Engine::SkinnedModelPtr model;
    /// By SkinnedRig::Clip.
    std::array<Engine::AnimationClipPtr, Engine::SkinnedRig::kClipCount> clips;
    /// The coats by name, in bundle order (the first is the default).
    std::vector<std::pair<std::string, Engine::TexturePtr>> coats;
    /// The coat called `name`, else the first.
    Engine::TexturePtr Coat(const std::string& name) const;
};

class AnimalArtBundle {
  public:
    /// Reads the bundle at `path`; failures are logged to `log` and leave the bundle empty.
    AnimalArtBundle(const std::string& path, Engine::Log& log);
    /// The art of the animal called `name`, or nullptr.
    const AnimalArt* Find(const std::string& name) const;
    bool empty() const { return animals_.empty(); }

  private:
    std::map<std::string, AnimalArt, std::less<>> animals_;
};

/// The clip names of the bundle ("wolf.<name>"), by SkinnedRig::Clip.
inline constexpr std::array<const char*, Engine::SkinnedRig::kClipCount> kClipNames{
    "idle", "walk", "run", "attack", "hit", "death", "eat"};

}  // namespace Quillomb::App
