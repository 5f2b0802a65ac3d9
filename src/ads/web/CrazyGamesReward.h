#pragma once
// One reward of the CrazyGames portal: a placeholder of web builds, without behaviour here.

#include "engine/core/World.h"

namespace Quillomb::Ad {

class CrazyGamesReward : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::GameObject> rewardCoinsAndXp;
    bool useTimeout = false;
    Engine::Ref<Engine::GameObject> rewardPrizeWindow;
    Engine::Ref<Engine::GameObject> rewardPrizeWindowWithExp;
};

}  // namespace Quillomb::Ad
