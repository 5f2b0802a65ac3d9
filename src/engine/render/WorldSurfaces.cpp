/*
 * Computes vertex data for terrain and water meshes and merges meshes. The ground passes through a
 * chain: ForestCloseness spreads the trees over the grid, TexturedGround samples that grid and
 * stores GroundWeights as vertex colours, and MeanColoredGround reads those colours back as
 * weights for the output of GroundMeanColors. The order grass, forest, dirt, sand, rock must
 * therefore agree along the chain. WaterSurface and AppendMesh work apart from it, and nothing
 * here keeps state between calls.
 */
#include "engine/render/WorldSurfaces.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/terrain/TerrainGenerator.h"

namespace Engine {

namespace {

// Smoothstep: 0 up to edge0, 1 from edge1, flat at both ends so that blends show no crease. The
// edges must differ, as their distance is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace

// Shares are handed out in turn, each from what the earlier ones left, so they cannot add up to
// more than 1. On flat ground 1.05 m above the water, with forest and patch 0, sand is halfway
// through its fade: 0.5 sand, 0.5 grass.
Color GroundWeights(float height, float slopeDeg, float waterLevel, float forest, float patch) {
    const float above = height - waterLevel;
    // Sand on the beach and the lake bed near the shore, dirt on the deeper bed.
    const float sand = 1 - Smooth(0.7f, 1.4f, above);
    const float bed = 1 - Smooth(-2.5f, -1.0f, above);
    const float rock = Smooth(27.0f, 36.0f, slopeDeg);
    const float dirtSlope = Smooth(16.0f, 26.0f, slopeDeg);
    const float dirtPatch = Smooth(0.6f, 0.8f, patch);
    float dirt = std::max({dirtSlope, dirtPatch * 0.85f, bed});
    float forestFloor = Mathf::Clamp01(forest) * (1 - dirtSlope * 0.6f);
    // Shares of what is not rock: sand first, then forest floor and dirt, grass the rest.
    const float land = 1 - rock;
    // Three metres under water bed is 1, so sand drops to 0.3 and leaves 0.7 for forest floor and
    // dirt.
    const float s = sand * (1 - bed * 0.7f);
    const float rest = 1 - s;
    forestFloor = std::min(forestFloor, 1.0f) * rest;
    dirt = std::min(dirt * rest, rest - forestFloor);
    const float grass = std::max(rest - forestFloor - dirt, 0.0f);
    // Rock has no channel: scaling by land makes the four sum to 1 - rock, from which
    // MeanColoredGround recovers it.
    return {grass * land, forestFloor * land, std::max(dirt, 0.0f) * land, s * land};
}

std::vector<float> ForestCloseness(const TerrainData& t, float reach) {
    std::vector<float> out(static_cast<std::size_t>(t.columns) * t.rows, 0);
    if (t.columns < 1 || t.rows < 1 || reach <= 0) return out;
    for (const TerrainProp& p : t.trees) {
        const float cx = (p.position.x - t.origin.x) / t.cellSize.x;
        const float cz = (p.position.z - t.origin.z) / t.cellSize.y;
        // The window is cut to the grid, so a tree near or beyond the edge touches only existing
        // points.
        const int c0 = std::max(0, static_cast<int>(std::floor(cx - reach / t.cellSize.x)));
        const int c1 =
            std::min(t.columns - 1, static_cast<int>(std::ceil(cx + reach / t.cellSize.x)));
        const int r0 = std::max(0, static_cast<int>(std::floor(cz - reach / t.cellSize.y)));
        const int r1 = std::min(t.rows - 1, static_cast<int>(std::ceil(cz + reach / t.cellSize.y)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const float dx = (static_cast<float>(c) - cx) * t.cellSize.x;
                const float dz = (static_cast<float>(r) - cz) * t.cellSize.y;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d >= reach) continue;
                float& v = out[static_cast<std::size_t>(r) * t.columns + c];
                // Trees add up, capped at 1. The factor 1.3 gives a full core: with reach 7, one
                // tree yields 1 within about 1.6 m and 0.65 at 3.5 m, where a second such tree
                // fills it to 1.
                v = std::min(1.0f, v + (1 - d / reach) * 1.3f);
            }
    }
    return out;
}

std::shared_ptr<Mesh> TexturedGround(const Mesh& ground, const TerrainData& t,
                                     const std::vector<float>& forest) {
    auto mesh = std::make_shared<Mesh>(ground);
    mesh->name = ground.name;
    mesh->colors.resize(mesh->positions.size());
    mesh->normals.resize(mesh->positions.size());
    auto closeness = [&](float x, float z) {
        // A grid that does not match the terrain counts as no forest, which keeps the index below
        // in bounds.
        if (forest.size() != static_cast<std::size_t>(t.columns) * t.rows || t.columns < 1)
            return 0.0f;
        const int c = std::clamp(static_cast<int>(std::lround((x - t.origin.x) / t.cellSize.x)), 0,
                                 t.columns - 1);
        const int r = std::clamp(static_cast<int>(std::lround((z - t.origin.z) / t.cellSize.y)), 0,
                                 t.rows - 1);
        return forest[static_cast<std::size_t>(r) * t.columns + c];
    };
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vector3 local = mesh->positions[i];
        const float x = local.x + t.origin.x, z = local.z + t.origin.z;
        // Skirts hang below the edge: they take the weights of the ground above them.
        const float ground = t.HeightAt(x, z);
        // Noise of about -1..1 is moved to 0..1. Sampling by world position gives meshes of one
        // terrain equal patches where they meet.
        const float patch = 0.5f + 0.5f * stb_perlin_noise3(x / 45.0f, 0.5f, z / 45.0f, 0, 0, 0);
        mesh->colors[i] =
            GroundWeights(ground, t.SlopeAt(x, z), t.waterLevel(), closeness(x, z), patch);
        mesh->normals[i] = t.NormalAt(x, z);
    }
    return mesh;
}

std::array<Color, 5> GroundMeanColors(const std::array<TexturePtr, 5>& textures) {
    // The Terrain surface tones every ground by 0.8 and sand by a further 0.72 (GlWorldPaths).
    constexpr float kTone[5] = {0.8f, 0.8f, 0.8f, 0.8f * 0.72f, 0.8f};
    std::array<Color, 5> out;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        double sum[3] = {0, 0, 0};
        std::size_t n = 0;
        if (textures[i]) {
            const auto px = textures[i]->pixels();
            for (std::size_t p = 0; p + 3 < px.size(); p += 4, ++n)
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += px[p + c];
        }
        const double scale = n ? kTone[i] / (255.0 * static_cast<double>(n)) : 0;
        // A texture that is absent or has no pixels counts as mid grey, toned like the others: 0.4
        // for grass, 0.288 for sand.
        out[i] = n ? Color{static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
                           static_cast<float>(sum[2] * scale), 1}
                   : Color{kTone[i] * 0.5f, kTone[i] * 0.5f, kTone[i] * 0.5f, 1};
    }
    return out;
}

std::shared_ptr<Mesh> MeanColoredGround(const Mesh& ground, const std::array<Color, 5>& means) {
    auto mesh = std::make_shared<Mesh>(ground);
    mesh->name = ground.name;
    for (Color& c : mesh->colors) {
        // The clamp absorbs rounding that takes the sum slightly above 1.
        const float rock = std::max(0.0f, 1 - (c.r + c.g + c.b + c.a));
        const float w[5] = {c.r, c.g, c.b, c.a, rock};
        Color out{0, 0, 0, 1};
        for (int i = 0; i < 5; ++i) {
            out.r += means[static_cast<std::size_t>(i)].r * w[i];
            out.g += means[static_cast<std::size_t>(i)].g * w[i];
            out.b += means[static_cast<std::size_t>(i)].b * w[i];
        }
        c = out;
    }
    return mesh;
}

std::shared_ptr<Mesh> WaterSurface(const TerrainData& t, Shapes::GridBlock block, float shore) {
    if (t.columns < 2 || t.rows < 2) return nullptr;
    // A negative end means the last grid line; larger ends are cut to it.
    const int c1 = block.column1 < 0 ? t.columns - 1 : std::min(block.column1, t.columns - 1);
    const int r1 = block.row1 < 0 ? t.rows - 1 : std::min(block.row1, t.rows - 1);
    const int c0 = std::clamp(block.column0, 0, c1), r0 = std::clamp(block.row0, 0, r1);
    const float level = t.waterLevel();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Water";
    // Lets neighbouring cells share vertices, keyed by grid index.
    std::unordered_map<long long, std::uint32_t> vertexOf;
    auto vertex = [&](int c, int r) {
        const long long key = static_cast<long long>(r) * t.columns + c;
        auto [it, added] =
            vertexOf.try_emplace(key, static_cast<std::uint32_t>(mesh->positions.size()));
        if (added) {
            const float x = static_cast<float>(c) * t.cellSize.x;
            const float z = static_cast<float>(r) * t.cellSize.y;
            mesh->positions.push_back({x, level - t.origin.y, z});
            mesh->normals.push_back(Vector3::up());
            mesh->colors.push_back({1, 1, 1, level - t.HeightAtGrid(c, r)});
        }
        return it->second;
    };
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const float low = std::min({t.HeightAtGrid(c, r), t.HeightAtGrid(c + 1, r),
                                        t.HeightAtGrid(c, r + 1), t.HeightAtGrid(c + 1, r + 1)});
            // The lowest corner decides, so a cell with one wet corner is kept whole and the water
            // runs on under the bank.
            if (low > level + shore) continue;
            const std::uint32_t a = vertex(c, r), b = vertex(c + 1, r), d = vertex(c, r + 1),
                                e = vertex(c + 1, r + 1);
            // Both triangles are wound so that first edge cross second edge points up, like the
            // normals.
            mesh->indices.insert(mesh->indices.end(), {a, d, e, a, e, b});
        }
    if (mesh->indices.empty()) return nullptr;
    mesh->RecalculateBounds();
    return mesh;
}

// `part` must not be `into`: the loops run over its arrays while those of `into` grow. Bounds are
// left as they were.
void AppendMesh(Mesh& into, const Mesh& part, const Matrix4& transform) {
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    // The first part appended to an empty mesh decides whether colours and uvs exist. Later parts
    // are filled up with defaults or lose theirs, which keeps each array as long as positions.
    const bool colors = !into.colors.empty() || (!part.colors.empty() && into.positions.empty());
    const bool uvs = !into.uvs.empty() || (!part.uvs.empty() && into.positions.empty());
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(transform.MultiplyPoint3x4(part.positions[i]));
        into.normals.push_back(part.normals.empty()
                                   ? Vector3::up()
                                   : transform.MultiplyVector(part.normals[i]).normalized());
        if (colors) into.colors.push_back(part.colors.empty() ? Color::white() : part.colors[i]);
        if (uvs) into.uvs.push_back(part.uvs.empty() ? Vector2{} : part.uvs[i]);
    }
    for (std::uint32_t i : part.indices)
        into.indices.push_back(base + i);
}

}  // namespace Engine
