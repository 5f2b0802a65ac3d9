#pragma once
// An icon of the world map that follows what it stands for from above: on its first frame (and
// on every enabling, for pooled copies) and then every 0.05 seconds of real time, also while the
// game is paused, it stands 55 units straight above its target, turned to the target's heading
// only. The icon's look on the map is its `sprite`, `color` and `size`.

#include <string>

#include "engine/core/World.h"

namespace Quillomb::Game {

class MapObject : public Engine::Behaviour {
  public:
    static constexpr float kHeight = 55;
    static constexpr float kInterval = 0.05f;

    /// What the icon stands for.
    Engine::Ref<Engine::Transform> target;
    /// How the icon is drawn on the map: sprite name (plain rectangle when unknown), tint and
    /// size in canvas units; larger icons are drawn over smaller ones.
    std::string sprite;
    Engine::Color color = Engine::Color::white();
    float size = 28;

    /// Places the icon above its target now.
    void Follow();

    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    Engine::Routine FollowRoutine();
};

}  // namespace Quillomb::Game
