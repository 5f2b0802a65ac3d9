#pragma once
// Text and sprites drawn in the world (not on a canvas): popup numbers and their icons. They only
// hold what the renderer draws.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Quillomb::Game {

/// A text label placed by its object's transform in the world.
class TextMesh : public Engine::Component {
  public:
    std::string text;
    Engine::Color color = Engine::Color::white();
    /// World units per line.
    float characterSize = 0.1f;
    int fontSize = 32;
};

/// A sprite placed by its object's transform in the world.
class SpriteRenderer : public Engine::Component {
  public:
    /// Sprite name; empty draws nothing.
    std::string sprite;
    Engine::Color color = Engine::Color::white();
};

}  // namespace Quillomb::Game
