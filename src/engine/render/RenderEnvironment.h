#pragma once
// What a camera pass knows of the world around the items it draws: the sky, the sun's shadow
// map, the clock that moves the water, and how much texture detail the ground gets.
//
// Surfaces (Material::surface) tell the backend how to shade a mesh:
//  - Standard: vertex colours times the material colour; with a "_MainTex" texture and
//    texture coordinates (Mesh::uvs) the texture multiplies them too.
//  - Cutout: textured, pixels with alpha below one half left out, lit from both sides (leaves).
//  - Terrain: the ground. Each vertex colour holds the weights of four ground textures, r
//    "_Grass", g "_Forest", b "_Dirt", a "_Sand"; what they leave of 1 is "_Rock". The
//    textures tile in world space (no texture coordinates needed).
//  - Water: the surface at the water level. Vertex colour alpha holds the depth of the water
//    below the vertex in metres (negative on dry shore); "_Normal" is a tiling normal map that
//    scrolls with the pass's time. Drawn with the transparent items.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"

namespace Engine {

enum class Surface : std::uint8_t { Standard, Cutout, Terrain, Water };

/// A sky box: pictures of the sky seen from the centre looking along +z ("front"), -z
/// ("back"), +x ("right"), -x ("left") and +y ("top"); below the horizon the sky fades into the
/// fog colour.
struct SkyBox {
    TexturePtr front, back, right, left, top;
    bool complete() const { return front && back && right && left && top; }
};

struct ShadowSettings {
    /// Side of the shadow map in pixels; 0: no shadow map.
    int mapSize = 0;
    /// Metres from the camera the map covers.
    float distance = 60;
};

struct RenderEnvironment {
    /// nullptr: the pass clears to its clear colour only.
    std::shared_ptr<const SkyBox> sky;
    ShadowSettings shadow;
    /// Seconds that move the water (the world's unscaled time).
    float time = 0;
    /// QualityLevel::groundDetail.
    int groundDetail = 2;
};

}  // namespace Engine
