#pragma once
// The skinned body the window gives an animal whose art the animals bundle has: the model in
// its coat under a child "BodyLook", animated from the animal's animator (Engine::SkinnedRig),
// with the look's body values on its bones, its pattern as a layer of the coat and its hat on
// the head bone ("HatLook").

#include "AnimalArtBundle.h"
#include "engine/render/Material.h"

namespace Engine {
class World;
class GameObject;
}  // namespace Engine
namespace Quillomb::Game {
class AnimalLook;
}

namespace Quillomb::App {

/// What a skinned body is drawn as: the look of an animal (Game::AnimalLook's fields that
/// matter here), or the player's kind for the player's own animal, which has no look.
struct SkinnedLook {
    /// Metres: length, height (the model is scaled to the length).
    float length = 1.3f;
    float height = 0.9f;
    std::string coat;
    bool tinted = false;
    Engine::Color color = Engine::Color::white();
    float snout = 1, headWidth = 1, earSize = 1, torsoWidth = 1, torsoHeight = 1, neckWidth = 1,
          frontLegWidth = 1, backLegWidth = 1, tail = 1;
    Engine::MaterialPtr hat, spots;
};
SkinnedLook SkinnedLookOf(const Game::AnimalLook& look);

/// The scale of each body part (Engine::BoneRole order) that the look's body values give;
/// a model without muzzle bones takes the muzzle's length on its head.
std::array<Engine::Vector3, Engine::kBoneRoleCount> PartScales(const SkinnedLook& look,
                                                               const Engine::SkinnedModel& model);

/// The pattern layer of a spot pattern material's name ("spotsDots", "spotsStripes",
/// "spotsRosettes"; another name: round spots): where its alpha is high the pattern shows.
Engine::TexturePtr SpotsTexture(const std::string& name);

/// Adds the body (and the hat) to `animal`; returns the "BodyLook".
Engine::GameObject& AddSkinnedBody(Engine::World& world, Engine::GameObject& animal,
                                   const SkinnedLook& look, const AnimalArt& art);

}  // namespace Quillomb::App
