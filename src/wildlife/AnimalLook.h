#pragma once
// How an animal looks, for the renderer: a body of simple proportions in one colour. Game logic
// never reads it.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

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

    /// Parts reshaped by the player's body values, as factors of the species' build (1 = as
    /// built): muzzle length, head width, ears, eyes (0: none drawn), torso width and height,
    /// neck thickness, front and hind leg thickness.
    float snout = 1;
    float headWidth = 1;
    float earSize = 1;
    float eyeSize = 0;
    float torsoWidth = 1;
    float torsoHeight = 1;
    float neckWidth = 1;
    float frontLegWidth = 1;
    float backLegWidth = 1;
    /// The tail's length as a factor of the species' build (the body value "tail").
    float tailLength = 1;

    /// Which animal of the animals art draws it (a model of the animals bundle: "wolf"), and
    /// in which coat (a texture of that bundle; empty: the model's first). Empty, or a name
    /// the bundle lacks: the simple jointed body. `tinted`: the colours above recolour the
    /// coat (the player's kind, whose coat the player picks); else the coat shows as painted.
    std::string art;
    std::string coat;
    bool tinted = false;

    /// Something worn over the body (a hat on the head, a spot pattern on the coat): shown or
    /// not, and the material it is drawn with (its name picks the shape, its colour tints it).
    struct Worn {
        bool shown = false;
        Engine::MaterialPtr material;
    };
    Worn hat;
    Worn spots;

    /// Raised by whoever changes the look after it was first drawn (MarkChanged); the renderer
    /// then draws the body anew. `drawnRevision` is the renderer's: the revision it drew.
    std::uint32_t revision = 0;
    std::uint32_t drawnRevision = 0;
    void MarkChanged() { ++revision; }
};

}  // namespace Quillomb::Game
