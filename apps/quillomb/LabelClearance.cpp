#include "LabelClearance.h"

#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace Quillomb::App {

namespace {

// The HUD's counters, children of the game canvas's "HUD".
constexpr std::array<const char*, 10> kCounters{
    "HealthIcon", "HealthBar",  "EnergyIconParent", "EnergyBar", "CoinsText",
    "FoodText",   "ScoreLabel", "TotalScores",      "ComboHit",  "LevelText"};

// The first object called `name` under `parent` at any depth (the HUD's fitter groups the
// left column under a container of its own).
Engine::Transform* FindUnder(Engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Engine::Transform* child = parent.GetChild(i);
        if (child->gameObject().name == name) return child;
        if (Engine::Transform* found = FindUnder(*child, name)) return found;
    }
    return nullptr;
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

std::vector<Engine::Rect> HudCounterRects(Engine::World& world, Engine::Vector2 screen) {
    std::vector<Engine::Rect> rects;
    Engine::GameObject* hud = world.Find("HUD");
    if (!hud) return rects;
    for (const char* name : kCounters) {
        Engine::Transform* part = FindUnder(hud->transform(), name);
        if (!part || !part->gameObject().activeInHierarchy()) continue;
        auto* rect = part->gameObject().GetComponent<Engine::RectTransform>();
        Engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
        if (!canvas) continue;
        const Engine::Rect r = rect->CanvasRect(canvas->CanvasSize(screen));
        const float scale = canvas->ScaleFactor(screen);
        rects.push_back({r.x * scale, r.y * scale, r.width * scale, r.height * scale});
    }
    return rects;
}

Engine::Vector2 KeepClear(Engine::Vector2 at, Engine::Vector2 size,
                          const std::vector<Engine::Rect>& keepClear) {
    // Moving below one counter may bring the label onto another under it: a few rounds.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const Engine::Rect& r : keepClear) {
            const Engine::Rect label{at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
            if (!Overlap(label, r)) continue;
            at.y = r.y - size.y * 0.5f - 2;
            moved = true;
        }
        if (!moved) break;
    }
    return at;
}

}  // namespace Quillomb::App
