#pragma once
// The GameDistribution portal's ad adapter: a placeholder of web builds, without behaviour here.

#include "engine/core/World.h"

namespace Quillomb::Ad::GameDist {

class GameDistributionController : public Engine::Behaviour {};

}  // namespace Quillomb::Ad::GameDist
