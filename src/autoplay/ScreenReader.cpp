/*
 * Turns the live UI tree into things a script can read and aim at: texts with their screen
 * positions, objects found by path, and the centre of an element. VisibleTexts takes the root
 * canvases in drawing order and Collect descends each one, parent before children, so a caller can
 * search the result from the back for the topmost text. Rectangles are tested in canvas units and
 * only the final centre is scaled to screen pixels. No results are kept between calls.
 */
#include "autoplay/ScreenReader.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Autoplay {

namespace {

// A dead or inactive object ends the descent, so its whole subtree is left out. A text that fails
// one of the later tests is skipped alone: the object's other texts and its children are still
// visited.
void Collect(Engine::GameObject& go, const Engine::Canvas& canvas, Engine::Vector2 screenSize,
             std::vector<VisibleText>& out) {
    if (!go.IsAlive() || !go.activeInHierarchy()) return;
    for (auto* text : go.GetComponents<Engine::Text>()) {
        if (!text->isActiveAndEnabled()) continue;
        auto* rt = text->rectTransform();
        if (!rt) continue;
        if (text->color.a * Engine::CanvasGroup::EffectiveAlpha(go) <= 0) continue;
        std::string plain = PlainText(text->text);
        if (plain.empty()) continue;
        const Engine::Vector2 canvasSize = canvas.CanvasSize(screenSize);
        const Engine::Rect r = rt->CanvasRect(canvasSize);
        if (r.width <= 0 || r.height <= 0) continue;
        // Both sides are in canvas units, and merely touching an edge counts as outside. A
        // rectangle at x = -50 with width 50 ends at 0 and is dropped; with width 51 it stays.
        if (r.x >= canvasSize.x || r.y >= canvasSize.y || r.x + r.width <= 0 || r.y + r.height <= 0)
            continue;
        out.push_back({std::move(plain), r.center() * canvas.ScaleFactor(screenSize), &go});
    }
    for (Engine::Transform* child : go.transform().children())
        Collect(child->gameObject(), canvas, screenSize, out);
}

}  // namespace

std::string PlainText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            // Only a '<' followed by a letter or '/' and closed later by a '>' is a tag, so the
            // sign in "1 < 2" stays in the text.
            const bool tag =
                close != std::string_view::npos && i + 1 < text.size() &&
                (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/');
            if (tag) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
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

// The first object below `from` along names[i..], trying every child of a matching name.
Engine::GameObject* Descend(Engine::GameObject& from, const std::vector<std::string_view>& names,
                            std::size_t i) {
    if (i == names.size()) return &from;
    for (Engine::Transform* child : from.transform().children())
        if (child->gameObject().IsAlive() && child->gameObject().name == names[i])
            if (Engine::GameObject* found = Descend(child->gameObject(), names, i + 1))
                return found;
    return nullptr;
}

}  // namespace

Engine::GameObject* FindByPath(Engine::World& world, std::string_view path) {
    std::vector<std::string_view> names;
    // "A/B" gives the names A and B, and a trailing slash adds nothing. A leading or doubled slash
    // adds an empty name, which matches only an object whose name is empty.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        names.push_back(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    if (names.empty()) return nullptr;
    // Roots are reached through their components (a transform is none). Several roots or
    // children may share a name: the first that has the whole path counts.
    std::set<const Engine::GameObject*> tried;
    for (Engine::Component* c : world.FindObjectsOfType<Engine::Component>(true)) {
        Engine::GameObject& root = c->gameObject();
        // A root turns up once for each of its components. The set keeps a root whose search
        // failed from being searched again.
        if (root.transform().parent() || root.name != names[0] || !tried.insert(&root).second)
            continue;
        if (Engine::GameObject* found = Descend(root, names, 1)) return found;
    }
    return nullptr;
}

// Writes center only when it returns true. It does not look at whether the object is active, so a
// caller that cares must check that itself.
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
