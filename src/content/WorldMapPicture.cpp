/*
 * Rasterises a terrain into an RGBA8 picture through a float colour buffer. The ground is coloured
 * first, then trees, rocks and the frame are painted over it, so the order of the passes decides
 * what stays visible, and the last loop turns the floats into bytes. The ground pass goes from
 * pixel to world and the dots go from world to pixel with the inverse formula, so a change to one
 * mapping must be made in the other too.
 */
#include "content/WorldMapPicture.h"

#include <algorithm>
#include <cmath>

namespace Quillomb::Content {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Rgb kDeep{0.09f, 0.23f, 0.45f}, kShallow{0.22f, 0.50f, 0.72f}, kSand{0.86f, 0.80f, 0.58f},
    kGrass{0.46f, 0.68f, 0.30f}, kMeadow{0.55f, 0.72f, 0.34f}, kHill{0.52f, 0.52f, 0.36f},
    kRock{0.58f, 0.56f, 0.54f}, kForest{0.13f, 0.36f, 0.16f}, kStone{0.45f, 0.44f, 0.43f},
    kFrame{0.24f, 0.18f, 0.12f};

}  // namespace

Engine::Vector3 WorldMapPixelToWorld(const Engine::TerrainData& t, int width, int height, int x,
                                     int y) {
    // A row of n grid points encloses n - 1 cells, so 101 columns of 2 m span 200 m.
    const float spanX = (t.columns - 1) * t.cellSize.x;
    const float spanZ = (t.rows - 1) * t.cellSize.y;
    // The added 0.5 samples the pixel's centre, and z falls as y grows because row 0 is the north
    // edge.
    return {t.origin.x + (x + 0.5f) / width * spanX, 0,
            t.origin.z + spanZ - (y + 0.5f) / height * spanZ};
}

WorldMapPicture DrawWorldMap(const Engine::TerrainData& t, int width) {
    WorldMapPicture pic;
    const float spanX = (t.columns - 1) * t.cellSize.x;
    const float spanZ = (t.rows - 1) * t.cellSize.y;
    pic.width = std::max(16, width);
    // Keeps the pixels square in world terms: 512 wide over 1000 m by 500 m gives 256 rows. The
    // floor of 16 applies to each side on its own.
    pic.height = std::max(16, static_cast<int>(std::lround(pic.width * spanZ / spanX)));
    // The fill of 255 also sets alpha, which the final loop never writes.
    pic.rgba.assign(static_cast<std::size_t>(pic.width) * pic.height * 4, 255);
    std::vector<Rgb> px(static_cast<std::size_t>(pic.width) * pic.height);

    // The land's height range, for the colour ramp.
    float top = t.waterLevel() + 1;
    // Starting one metre above the water keeps the divisor of the colour ramp at 1 or more, even
    // when all the ground is submerged.
    for (float h : t.heights)
        top = std::max(top, h);
    const float water = t.waterLevel();
    const Engine::Vector3 light = Engine::Vector3{-0.5f, 0.8f, 0.5f}.normalized();
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const Engine::Vector3 w = WorldMapPixelToWorld(t, pic.width, pic.height, x, y);
            const float h = t.HeightAt(w.x, w.z);
            Rgb c;
            if (h < water) {
                // Reaches the deepest colour 5 m down; Mix clamps, so greater depths stay at it.
                c = Mix(kShallow, kDeep, (water - h) / 5);
            } else {
                const float a = (h - water) / (top - water);  // 0 at the shore, 1 at the top
                // Sand goes by metres above the water, the other bands by the share of the height
                // range. With the top 40 m above the water, ground at 22 m has a = 0.55, a third
                // of the way from meadow to hill.
                if (h - water < 0.8f)
                    c = kSand;
                else if (a < 0.45f)
                    c = Mix(kGrass, kMeadow, a / 0.45f);
                else if (a < 0.75f)
                    c = Mix(kMeadow, kHill, (a - 0.45f) / 0.3f);
                else
                    c = Mix(kHill, kRock, (a - 0.75f) / 0.25f);
                // Relief: lit from the north-west.
                const Engine::Vector3 n = t.NormalAt(w.x, w.z);
                // Dividing by light.y gives level ground a factor of 1, so only slopes are
                // brightened or darkened.
                const float lit = std::clamp(Engine::Vector3::Dot(n, light) / light.y, 0.75f, 1.2f);
                c = {c.r * lit, c.g * lit, c.b * lit};
            }
            px[static_cast<std::size_t>(y) * pic.width + x] = c;
        }
    }

    // Trees and rocks: a dot of their crown's or their own size, at least a pixel.
    const float metresPerPixel = spanX / pic.width;
    auto dot = [&](const Engine::TerrainProp& p, float radius, Rgb color) {
        const float cx = (p.position.x - t.origin.x) / spanX * pic.width;
        const float cy = (t.origin.z + spanZ - p.position.z) / spanZ * pic.height;
        const float r = std::max(0.5f, radius / metresPerPixel);
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
                if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) continue;
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                // The extra 0.25 guarantees a mark for the smallest dot: at r = 0.5 the limit is
                // 0.5, just the squared distance from a pixel's centre to its corner.
                if (dx * dx + dy * dy > r * r + 0.25f) continue;
                px[static_cast<std::size_t>(y) * pic.width + x] = color;
            }
    };
    for (const auto& tree : t.trees)
        dot(tree, std::max(1.5f, tree.height * 0.3f), kForest);
    for (const auto& rock : t.rocks)
        dot(rock, rock.radius, kStone);

    // A thin frame, as on a paper map.
    const int frame = std::max(1, pic.width / 256);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (x < frame || y < frame || x >= pic.width - frame || y >= pic.height - frame)
                px[static_cast<std::size_t>(y) * pic.width + x] = kFrame;

    for (std::size_t i = 0; i < px.size(); ++i) {
        // Relief can push a channel past 1 (sand's red: 0.86 x 1.2 = 1.032), so it is clamped
        // before the cast, which could not hold the larger value.
        pic.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(px[i].r, 0.0f, 1.0f) * 255);
        pic.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(px[i].g, 0.0f, 1.0f) * 255);
        pic.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(px[i].b, 0.0f, 1.0f) * 255);
    }
    return pic;
}

}  // namespace Quillomb::Content
