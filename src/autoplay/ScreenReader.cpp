/*
 * Reads the UI tree in two ways: as the texts a player can see, and as objects named by a path.
 * Visible texts come from walking each root canvas depth first, dropping what is hidden,
 * transparent, empty or off screen, and ShownText filters that same list down to one element. Path
 * lookups split the path once, match the first part against root objects and then descend by name,
 * with one routine serving both the first match and the full list. Positions are worked out in
 * canvas units and scaled to screen pixels at the end.
 */
#include "autoplay/ScreenReader.h"

#include "autoplay/WalkthroughScript.h"
#include "engine/log/RichText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Autoplay {

namespace {

// Visits an object before its children, so the output keeps drawing order. An inactive object ends
// the walk there, and its whole branch is left out.
void Collect(Engine::GameObject& go, const Engine::Canvas& canvas, Engine::Vector2 screenSize,
             std::vector<VisibleText>& out) {
    if (!go.IsAlive() || !go.activeInHierarchy()) return;
    for (auto* text : go.GetComponents<Engine::Text>()) {
        if (!text->isActiveAndEnabled()) continue;
        auto* rt = text->rectTransform();
        if (!rt) continue;
        // The text's own alpha and that of the groups above it multiply, so a zero in either hides
        // the text.
        if (text->color.a * Engine::CanvasGroup::EffectiveAlpha(go) <= 0) continue;
        std::string plain = PlainText(text->text);
        if (plain.empty()) continue;
        const Engine::Vector2 canvasSize = canvas.CanvasSize(screenSize);
        const Engine::Rect r = rt->CanvasRect(canvasSize);
        if (r.width <= 0 || r.height <= 0) continue;
        // The test is in canvas units, like the rectangle. A text at x -50 with width 60 reaches
        // 10 and stays; with width 50 it ends at 0 and is dropped.
        if (r.x >= canvasSize.x || r.y >= canvasSize.y || r.x + r.width <= 0 || r.y + r.height <= 0)
            continue;
        out.push_back({std::move(plain), r.center() * canvas.ScaleFactor(screenSize), &go});
    }
    for (Engine::Transform* child : go.transform().children())
        Collect(child->gameObject(), canvas, screenSize, out);
}

}  // namespace

std::string PlainText(std::string_view text) {
    std::string out = Engine::StripRichText(text);
    // The cast matters for UTF-8 bytes: isspace is undefined for negative char values.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!out.empty() && space(out.back()))
        out.pop_back();
    const auto first = std::find_if_not(out.begin(), out.end(), space);
    out.erase(out.begin(), first);
    return out;
}

std::vector<VisibleText> VisibleTexts(Engine::World& world, Engine::Vector2 screenSize) {
    std::vector<VisibleText> out;
    for (Engine::Canvas* c : Engine::RootCanvasesInDrawingOrder(world))
        Collect(c->gameObject(), *c, screenSize, out);
    return out;
}

namespace {

// Every object below `from` along parts[i..] (the first only, with `first`), in drawing order.
void Descend(Engine::GameObject& from, const std::vector<PathPart>& parts, std::size_t i,
             bool first, std::vector<Engine::GameObject*>& out) {
    // All parts are matched, so `from` itself is the object the path names.
    if (i == parts.size()) {
        out.push_back(&from);
        return;
    }
    int ordinal = 0;
    for (Engine::Transform* child : from.transform().children()) {
        Engine::GameObject& go = child->gameObject();
        if (!go.IsAlive() || go.name != parts[i].name) continue;
        // Counts only live siblings with the wanted name. For "Row[2]" the first Row gets ordinal
        // 1 and is skipped, the second is followed. Index 0 means that the path gave none, so each
        // match is followed.
        ++ordinal;
        if (parts[i].index != 0 && ordinal != parts[i].index) continue;
        Descend(go, parts, i + 1, first, out);
        if (first && !out.empty()) return;
    }
}

std::vector<Engine::GameObject*> Resolve(Engine::World& world, std::string_view path, bool first) {
    std::vector<Engine::GameObject*> out;
    std::string error;
    const std::optional<std::vector<PathPart>> parts = SplitObjectPath(path, error);
    if (!parts) return out;
    // Roots are reached through their components (a transform is none), in the order they were
    // made. Several roots or children may share a name: without an index, every one that has
    // the whole path counts.
    std::set<const Engine::GameObject*> seen;
    int ordinal = 0;
    for (Engine::Component* c : world.FindObjectsOfType<Engine::Component>(true)) {
        Engine::GameObject& root = c->gameObject();
        // An object with three components turns up three times in this loop. The set lets it count
        // once, which keeps the ordinal right for an indexed root.
        if (root.transform().parent() || !root.IsAlive() || root.name != parts->front().name ||
            !seen.insert(&root).second)
            continue;
        ++ordinal;
        if (parts->front().index != 0 && ordinal != parts->front().index) continue;
        Descend(root, *parts, 1, first, out);
        if (first && !out.empty()) break;
    }
    return out;
}

}  // namespace

// Indexes are not written, so siblings that share a name get the same path, and FindByPath on it
// may return another of them.
std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.name;
    for (const Engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

Engine::GameObject* FindByPath(Engine::World& world, std::string_view path) {
    const std::vector<Engine::GameObject*> found = Resolve(world, path, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Engine::GameObject*> FindAllByPath(Engine::World& world, std::string_view path) {
    return Resolve(world, path, false);
}

std::string ShownText(Engine::World& world, const Engine::GameObject& element,
                      Engine::Vector2 screenSize) {
    std::string out;
    for (const VisibleText& t : VisibleTexts(world, screenSize)) {
        const Engine::GameObject* go = t.object.get();
        if (!go || (go != &element && !go->transform().IsChildOf(element.transform()))) continue;
        out += (out.empty() ? "" : " ") + t.text;
    }
    return out;
}

bool ScreenCenter(const Engine::GameObject& object, Engine::Vector2 screenSize,
                  Engine::Vector2& center) {
    const auto* rt = object.GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    if (!canvas) return false;
    const Engine::Vector2 canvasSize = canvas->CanvasSize(screenSize);
    center = rt->CanvasRect(canvasSize).center() * canvas->ScaleFactor(screenSize);
    return true;
}

}  // namespace Quillomb::Autoplay
