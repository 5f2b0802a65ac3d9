#pragma once
// The wild-animal spawner: places animals of the templates in botNames, each equally likely.

#include <string>
#include <vector>

#include "wildlife/Spawner.h"

namespace Quillomb::Game {

class BotController : public Spawner {
  public:
    /// Pool names of the animal templates it may place.
    std::vector<std::string> botNames;
    float spawnDestroyRadiusSquare = 0;

    void ReturnInPull(Bot& obj) override { TakeBack(obj); }

  protected:
    void Awake() override;
};

}  // namespace Quillomb::Game
