#pragma once
// The Poki portal's ad adapter: a placeholder of web builds, without behaviour here.

#include "engine/core/World.h"

namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Ad::Poki {

class PokiAd : public Engine::Behaviour {
  public:
    Engine::Ref<Game::GameTimeController> gameTimeController;
};

}  // namespace Quillomb::Ad::Poki
