#pragma once
// A component created on first use when none exists; once destroyed it stays gone for the rest
// of the run (until the World ends).

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "utils/TypeName.h"

template <class T>
class MonoSingleton : public Engine::Behaviour {
  public:
    /// The instance: an existing one found in the loaded scenes, else a new object named after
    /// the type that survives scene loads. nullptr once the instance was destroyed. Transient.
    static T* Instance() {
        RegisterReset();
        if (s_IsDestroyed) return nullptr;
        if (!s_Instance) {
            Engine::World* world = Engine::World::Current();
            if (!world) return nullptr;
            T* found = world->FindObjectOfType<T>();
            if (!found) {
                Engine::GameObject& go = world->CreateObject(Quillomb::Utils::TypeName<T>());
                world->DontDestroyOnLoad(go);
                found = &go.AddComponent<T>();
            }
            s_Instance = Engine::Ref<T>(found);
        }
        return s_Instance.get();
    }

    static bool IsDestroyed() { return s_IsDestroyed; }

  protected:
    void OnDestroy() override {
        RegisterReset();
        if (T* live = s_Instance.get()) world().Destroy(live->gameObject());
        s_Instance.Reset();
        s_IsDestroyed = true;
    }

  private:
    static void RegisterReset() {
        static const bool registered = [] {
            Engine::World::AddStaticReset([] {
                s_Instance.Reset();
                s_IsDestroyed = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline Engine::Ref<T> s_Instance;
    static inline bool s_IsDestroyed = false;
};
