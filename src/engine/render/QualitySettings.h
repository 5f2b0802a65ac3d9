#pragma once
// The quality levels of the renderer: world.Service<Engine::QualitySettings>().
//
// Each level bounds what the cameras draw and how the world looks:
//  - drawDistance: no camera draws a renderer farther away than this (metres), whatever its far
//    clip plane or layer cull distance (Camera::CullDistance);
//  - fogStart, fogEnd: the fog of every camera pass begins no later than fogStart and is thick
//    no later than fogEnd (metres), so that what the draw distance cuts off is in the fog;
//  - terrainDetailDistance: ground nearer than this (metres) is drawn in full detail, the rest
//    coarse; propsDistance: trees and rocks farther away are not drawn;
//  - shadowMapSize, shadowDistance, groundDetail: see QualityLevel.
// The level names are localisation keys. Levels are ordered from the cheapest (0) up; the
// current level starts as the last (the richest) one.

#include <string>
#include <vector>

namespace Engine {

struct QualityLevel {
    std::string name;
    float drawDistance = 450;
    float fogStart = 80;
    float fogEnd = 420;
    float terrainDetailDistance = 140;
    float propsDistance = 450;
    /// Side of the sun's shadow map in pixels; 0: no shadow map, a blob under each animal.
    int shadowMapSize = 2048;
    /// How far from the camera the shadow map reaches (metres).
    float shadowDistance = 60;
    /// The ground's texture detail: 0 one sample of each ground, 1 with large-scale variation
    /// and rock mapped onto steep sides, 2 also a fine layer near the camera.
    int groundDetail = 2;
};

class QualitySettings {
  public:
    /// The project's three levels: "QualityLow", "QualityMedium", "QualityHigh".
    QualitySettings();

    /// Replaces the levels (an empty list is ignored); the current level becomes the last one.
    void SetLevels(std::vector<QualityLevel> levels);
    const std::vector<QualityLevel>& levels() const { return levels_; }
    /// The level names in order. Transient: do not store.
    std::vector<std::string> names() const;
    int count() const { return static_cast<int>(levels_.size()); }

    /// The current level's index.
    int GetQualityLevel() const { return current_; }
    /// Makes level `index` current; an index outside the levels is clamped into them.
    void SetQualityLevel(int index);
    /// The current level. Transient: do not store.
    const QualityLevel& current() const { return levels_[static_cast<std::size_t>(current_)]; }

  private:
    std::vector<QualityLevel> levels_;
    int current_ = 0;
};

}  // namespace Engine
