#pragma once
// The world map screen. For now it holds the world picture that media loading hands it.

#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {

class MapController : public Engine::Behaviour {
  public:
    /// Shows the world picture.
    Engine::Ref<Engine::Image> mapScreenshot;

    /// Sets the world picture (shared; may be null to clear it).
    void SetMapSprite(Engine::SpritePtr mapSprite);
    /// The world picture, or null. Transient.
    const Engine::SpritePtr& MapSprite() const { return mapSprite_; }

  private:
    Engine::SpritePtr mapSprite_;
};

}  // namespace Quillomb::Game
