#pragma once
// A reward button of the Poki portal: a placeholder of web builds, without behaviour here.

#include "engine/core/World.h"

namespace Quillomb::Ad::Poki {

class PokiRewardButton : public Engine::Behaviour {};

}  // namespace Quillomb::Ad::Poki
