#pragma once
// The CrazyGames portal's ad adapter: a placeholder of web builds, without behaviour here.

#include <vector>

#include "ads/web/CrazyGamesReward.h"
#include "engine/core/World.h"

namespace Quillomb::Ad {

class CrazyGamesAdController : public Engine::Behaviour {
  public:
    std::vector<Engine::Ref<CrazyGamesReward>> crazyGamesRewards;
    std::vector<Engine::Ref<CrazyGamesReward>> crazyGamesRewardsWithExp;
};

}  // namespace Quillomb::Ad
