#pragma once
// How an animal looks, for the renderer: a body of simple proportions in one colour. Game logic
// never reads it.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Quillomb::Game {

class AnimalLook : public Engine::Component {
  public:
    /// Body length, height and width, metres (the animal's size).
    Engine::Vector3 body{1.2f, 0.8f, 0.5f};
    /// Head size relative to the body height, leg length relative to the body height.
    float headScale = 0.45f;
    float legLength = 0.6f;
    /// Tail length, metres.
    float tail = 0.2f;
    /// Horns or antlers, metres (0 for none).
    float horns = 0;
    Engine::Color color{0.5f, 0.4f, 0.3f, 1};
    /// Colour of the belly and the face markings.
    Engine::Color secondaryColor{0.8f, 0.75f, 0.7f, 1};
};

}  // namespace Quillomb::Game
