#pragma once
// A health pack: 10 health through the hub.

#include "items/InterractibleItem.h"

namespace Quillomb::Game {

class HealthPackItem : public InterractibleItem {
  public:
    static constexpr const char* HEALTH_STR = "+10";

    void Interract() override;
};

}  // namespace Quillomb::Game
