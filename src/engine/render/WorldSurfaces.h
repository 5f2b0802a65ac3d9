#pragma once
// The meshes of the textured world (see RenderEnvironment.h for what the backend makes of
// them): the ground's texture weights, the water surface along the lakes and the river, and
// many copies of a textured mesh merged into one.
//
// Ground weights: sand along the water (up to 0.7 m above it, fading out by 1.4 m) and
// on the lake bed, forest floor under and around trees, dirt on middling slopes and in large
// patches, rock on slopes steeper than about 30 degrees, grass elsewhere. All blend
// continuously.

#include <array>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace Engine {

struct TerrainData;

/// Weights of the ground textures (RenderEnvironment.h: r grass, g forest, b dirt, a sand; rock
/// is what they leave of 1) at `height` (world y) on a slope of `slopeDeg` degrees beside water
/// at `waterLevel`, with `forest` (0..1) the closeness of trees and `patch` (0..1) a slow noise
/// that places dirt patches. Every weight is in 0..1 and the four sum to at most 1.
Color GroundWeights(float height, float slopeDeg, float waterLevel, float forest, float patch);

/// How near trees stand to each grid point of `terrain`, 0..1 (1 under a tree's foot, 0 from
/// `reach` metres off), one value per grid point, row by row.
std::vector<float> ForestCloseness(const TerrainData& terrain, float reach = 7);

/// A copy of the ground mesh `ground` (TerrainGround, in coordinates relative to the terrain's
/// origin) for the Terrain surface: smooth normals from the grid and GroundWeights as colours.
/// `forest` is ForestCloseness of the same terrain.
std::shared_ptr<Mesh> TexturedGround(const Mesh& ground, const TerrainData& terrain,
                                     const std::vector<float>& forest);

/// The mean colours of the five ground textures as the Terrain surface tones them (grass,
/// forest, dirt, sand, rock): what the textured ground looks like from afar.
std::array<Color, 5> GroundMeanColors(const std::array<TexturePtr, 5>& textures);

/// A copy of `texturedGround` (TexturedGround) for the plain surface, each vertex coloured by
/// its weights' blend of `means` (GroundMeanColors): far ground, where the textures' grain is
/// too fine to see, drawn at the cost of flat colours.
std::shared_ptr<Mesh> MeanColoredGround(const Mesh& texturedGround,
                                        const std::array<Color, 5>& means);

/// The water surface over the cells of `block` where the ground lies below the water level or
/// less than `shore` metres above it, at the water level, in coordinates relative to the
/// terrain's origin; colour alpha is the water's depth at each vertex (negative on dry shore).
/// nullptr when the block has no such cell.
std::shared_ptr<Mesh> WaterSurface(const TerrainData& terrain, Shapes::GridBlock block,
                                   float shore = 0.6f);

/// Adds `part` transformed by `transform` (positions and normals; colours, texture coordinates
/// and triangles copied) to `into`.
void AppendMesh(Mesh& into, const Mesh& part, const Matrix4& transform);

}  // namespace Engine
