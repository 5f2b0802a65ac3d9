#pragma once
// Named physics layers (0..31) and the masks built from them.
//
// Every World has one layer table (world.Service<Layers>()). The game's content names the layers
// it uses; the unnamed ones keep an empty name. LayerMask's static helpers read the table of
// World::Current(), for game code that asks in the engine's usual static form.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;

class Layers {
  public:
    static constexpr int kCount = 32;
    /// Starts with the built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    /// 4 "Water", 5 "UI".
    Layers();

    /// Names layer `index` (0..31); an index out of range is ignored and returns false.
    bool SetLayerName(int index, std::string name);
    /// The layer with this name, or -1 when no layer carries it.
    int NameToLayer(std::string_view name) const;
    /// The name of layer `index`, or "" when unnamed or out of range.
    std::string LayerToName(int index) const;
    /// The mask with one bit for each named layer; unknown names add nothing.
    int GetMask(std::initializer_list<std::string_view> names) const;

  private:
    std::string names_[kCount];
};

/// A 32-bit set of layers, bit i for layer i.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}          // NOLINT: a mask is an int
    constexpr operator int() const { return value; }  // NOLINT
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0;
    }

    /// Mask of the named layers in the table of World::Current() (0 without a World).
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Layer index of `name` in the table of World::Current(), or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    /// The same in the table of `world`.
    static int GetMask(World& world, std::initializer_list<std::string_view> names);
    static int NameToLayer(World& world, std::string_view name);
    /// Layer index of `name` in the table of `world`; a name no layer carries is logged as a
    /// warning (naming `who`, the caller) and gives layer 0.
    static int NameToLayerOrDefault(World& world, std::string_view name, std::string_view who);
    /// Mask of the named layers in the table of `world`; a name no layer carries is left out and,
    /// when `who` (the caller) is given, logged as a warning.
    static int GetMask(World& world, const std::vector<std::string>& names,
                       std::string_view who = {});
};

}  // namespace Engine
