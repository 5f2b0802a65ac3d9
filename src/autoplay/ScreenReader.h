#pragma once
// What a person sees of the UI: the texts drawn on screen and where UI elements are, read from
// the UI model the window draws. Read-only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Quillomb::Autoplay {

struct VisibleText {
    /// The text as shown: rich-text tags removed, the ends' spaces trimmed.
    std::string text;
    /// The middle of its rectangle, screen pixels (origin lower left, y up).
    Engine::Vector2 center;
    Engine::Ref<Engine::GameObject> object;
};

/// `text` without rich-text tags (<b>, </b>, <color=...>, <size=...>, ...) and without leading
/// and trailing white space.
std::string PlainText(std::string_view text);

/// Every text drawn on a screen of `screenSize` pixels, in drawing order (the topmost last): on
/// an active root canvas, active in the hierarchy and enabled, not fully transparent (its
/// colour and the canvas groups above it), not empty, and with its rectangle at least partly on
/// screen. Texts hidden behind other UI count as visible.
std::vector<VisibleText> VisibleTexts(Engine::World& world, Engine::Vector2 screenSize);

/// The path of `object`: the names from its root object down, joined by "/".
std::string PathOf(const Engine::GameObject& object);

/// The object at `path` ("Canvas/HUD/PauseButton": names from a root object down, each perhaps
/// with an index, "Row[2]": the second of that name under its parent in drawing order, counted
/// from 1), active or not; nullptr when there is none or the path is malformed. Of several
/// objects along one path, the first. Transient.
Engine::GameObject* FindByPath(Engine::World& world, std::string_view path);
/// Every live object at `path`, active or not, in drawing order. Transient.
std::vector<Engine::GameObject*> FindAllByPath(Engine::World& world, std::string_view path);

/// The visible texts (VisibleTexts) on `element` and under it, in drawing order, joined by one
/// space; empty when it shows none.
std::string ShownText(Engine::World& world, const Engine::GameObject& element,
                      Engine::Vector2 screenSize);

/// The middle of a UI element's rectangle in screen pixels; false when it has no RectTransform
/// under a canvas.
bool ScreenCenter(const Engine::GameObject& object, Engine::Vector2 screenSize,
                  Engine::Vector2& center);

}  // namespace Quillomb::Autoplay
