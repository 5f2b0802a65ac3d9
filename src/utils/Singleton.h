#pragma once
// A component that keeps its first instance alive across scene loads; later copies destroy
// their own object when they are created.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Quillomb::Utils {

template <class T>
class Singleton : public Engine::Behaviour {
  public:
    /// The one live instance, or nullptr (also once it was destroyed). Transient.
    static T* Instance() { return instance_.get(); }

  protected:
    /// Subclasses that extend creation call this first and stop when the object is gone
    /// (`if (!IsAlive()) return;`).
    void Awake() override {
        if (instance_) {
            world().Destroy(gameObject());
            return;
        }
        instance_ = Engine::Ref<T>(static_cast<T*>(this));
        world().DontDestroyOnLoad(gameObject());
    }

  private:
    static inline Engine::Ref<T> instance_;
};

}  // namespace Quillomb::Utils
