#pragma once
// Makes a component on an object of its own the way a scene builder does.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace HudTestSupport {

/// Creates `T` on a new inactive object, lets `wire` set its fields, then activates it.
template <class T, class F>
T& Make(Engine::World& world, const std::string& name, F wire) {
    auto& go = world.CreateObject(name);
    go.SetActive(false);
    auto& c = go.AddComponent<T>();
    wire(c);
    go.SetActive(true);
    return c;
}

}  // namespace HudTestSupport
