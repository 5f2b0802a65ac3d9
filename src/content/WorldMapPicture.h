#pragma once
// The world map's picture, drawn from the terrain itself: water by depth, dry ground by height
// with relief shading, trees and rocks where they stand, a thin frame. The picture covers the
// terrain grid exactly, north (+z) up: pixel (0, 0) is the grid's north-west corner, so a
// top-down camera framing the grid sees every point where the picture shows it. The bundle tool
// (tools/bundle) packs it as the "worldmap" sprite of the "sprites" bundle.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/terrain/TerrainGenerator.h"

namespace Quillomb::Content {

struct WorldMapPicture {
    int width = 0, height = 0;
    /// RGBA8, row 0 at the top.
    std::vector<std::uint8_t> rgba;
};

/// Draws `terrain` `width` pixels wide (the height follows the grid's proportions).
WorldMapPicture DrawWorldMap(const Engine::TerrainData& terrain, int width);

/// The world point (y = 0) at the centre of picture pixel (x, y) of a picture of
/// `width` x `height` pixels.
Engine::Vector3 WorldMapPixelToWorld(const Engine::TerrainData& terrain, int width, int height,
                                     int x, int y);

}  // namespace Quillomb::Content
