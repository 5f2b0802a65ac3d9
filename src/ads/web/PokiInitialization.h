#pragma once
// Starts the Poki portal's SDK in web builds: a placeholder without behaviour here.

#include "engine/core/World.h"

namespace Quillomb::Ad::Poki {

class PokiInitialization : public Engine::Behaviour {};

}  // namespace Quillomb::Ad::Poki
