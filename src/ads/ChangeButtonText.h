#pragma once
// A label that cycles through a list of texts: each ChangeText shows the next one.

#include <string>
#include <vector>

#include "engine/core/World.h"

class ChangeButtonText : public Engine::Behaviour {
  public:
    std::vector<std::string> AnimationNames;
    /// The index shown next.
    int ValuetoGet = 0;
    std::string AnimationSelected;

    /// The first text label among the children shows entry ValuetoGet, which then moves on
    /// (back to 0 after the last).
    void ChangeText();

  protected:
    void Start() override;
};
