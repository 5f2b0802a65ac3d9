#pragma once
// The look of the knockable props, their break effect and the robot (the alternate character).

namespace Engine {
class World;
}

namespace Quillomb::App {

/// Gives every object that has none yet (no child named "...Look") its look:
///  - a prop (Content::PropSpot) a crate with planks, a hooped barrel or a fence piece of two
///    posts and two rails, in its size and colour;
///  - a break effect (Content::BreakBurst) a ring of splinters around its centre;
///  - the robot (Game::Character) a boxy body with a head, an eye and arms.
/// SceneLook calls it once per frame.
void DressProps(Engine::World& world);

}  // namespace Quillomb::App
