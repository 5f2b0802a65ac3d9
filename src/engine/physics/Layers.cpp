/*
 * Looks up layer names in a World's table of 32 entries and turns lists of names into bit masks.
 * Layers holds the table and does the searching. LayerMask's static functions fetch that table
 * from a given World or from World::Current(), and the latter give 0, -1 or an empty string when
 * there is no current World.
 */
#include "engine/physics/Layers.h"

#include "engine/core/World.h"

namespace Engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

bool Layers::SetLayerName(int index, std::string name) {
    if (index < 0 || index >= kCount) return false;
    names_[index] = std::move(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first unnamed layer, which is 3 in the built-in set.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) const {
    if (index < 0 || index >= kCount) return {};
    return names_[index];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) const {
    int mask = 0;
    // Unknown names come back as -1 and must not reach the shift. With the built-in names, "Water"
    // and "UI" give 1 << 4 | 1 << 5 = 48.
    for (auto n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    World* w = World::Current();
    return w ? GetMask(*w, names) : 0;
}

int LayerMask::NameToLayer(std::string_view name) {
    World* w = World::Current();
    return w ? NameToLayer(*w, name) : -1;
}

std::string LayerMask::LayerToName(int layer) {
    World* w = World::Current();
    return w ? w->Service<Layers>().LayerToName(layer) : std::string();
}

int LayerMask::GetMask(World& world, std::initializer_list<std::string_view> names) {
    return world.Service<Layers>().GetMask(names);
}

int LayerMask::NameToLayer(World& world, std::string_view name) {
    return world.Service<Layers>().NameToLayer(name);
}

int LayerMask::GetMask(World& world, const std::vector<std::string>& names, std::string_view who) {
    int mask = 0;
    for (const auto& n : names) {
        const int layer = NameToLayer(world, n);
        if (layer >= 0)
            mask |= 1 << layer;
        else if (!who.empty())
            world.log().Warning(std::string(who) + ": no layer \"" + n + "\"");
    }
    return mask;
}

int LayerMask::NameToLayerOrDefault(World& world, std::string_view name, std::string_view who) {
    const int layer = NameToLayer(world, name);
    if (layer >= 0) return layer;
    world.log().Warning(std::string(who) + ": no layer \"" + std::string(name) + "\"");
    return 0;
}

}  // namespace Engine
