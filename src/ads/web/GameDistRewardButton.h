#pragma once
// A reward button of the GameDistribution portal: a placeholder of web builds, without behaviour
// here.

#include "engine/core/World.h"

namespace Quillomb::Ad::GameDist {

class GameDistRewardButton : public Engine::Behaviour {};

}  // namespace Quillomb::Ad::GameDist
