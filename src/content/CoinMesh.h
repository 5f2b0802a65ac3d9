#pragma once
// The coin's mesh: a minted disc standing upright (its faces towards +z and -z) with a raised
// rim, a sunken field and an embossed boss in the middle on both faces, and a milled edge
// around, smooth-shaded so that it glints as it turns. Its centre is at the origin.

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {
class GameObject;
}

namespace Quillomb::Content {

/// A coin of `radius` metres, `thickness` thick at the rim, in `color` (the edge a little darker).
Engine::MeshPtr MakeCoinMesh(float radius, float thickness, Engine::Color color);

/// Gives a pickup the coin's look: a child "CoinLook" standing on the ground, spinning about
/// the vertical (Spin), with glints around it.
void AddCoinLook(Engine::GameObject& coin, float radius, Engine::Color color);

}  // namespace Quillomb::Content
