#pragma once
// Shows an object at some quality levels only: marked for a level, it is shown at that level and
// every higher one (low = 0, middle = 1, high = 2 and up), and it follows every quality change
// of the settings screen while it exists.

#include "engine/core/World.h"

class QualityEnableDisableObject : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::GameObject> enableDisableObject;
    bool enableForHigh = false;
    bool enableForMiddle = false;
    bool enableForLow = false;

    /// Shows or hides the object for the engine's current quality level.
    void ChangeObjectState();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
};
