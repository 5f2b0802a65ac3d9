#include "autoplay/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/ScreenReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/Font.h"
#include "engine/render/Rendering.h"
#include "engine/render/TextWrap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/TextScale.h"
#include "engine/ui/UIEventSystem.h"

namespace Quillomb::Autoplay {

namespace {

// The font size a text is drawn at, the player's text size included.
int DrawnSize(Engine::World& world, const Engine::Text& text) {
    return static_cast<int>(
        std::lround(static_cast<float>(text.fontSize) * Engine::TextScale::Of(world)));
}

class BakedFontMetrics : public FontMetrics {
  public:
    explicit BakedFontMetrics(const Engine::Font& font) : font_(font) {}
    float Advance(char32_t cp) const override {
        return font_.Glyph(cp).advance / static_cast<float>(Engine::Font::kBakeSize);
    }
    float LineHeight() const override {
        return font_.lineHeight() / static_cast<float>(Engine::Font::kBakeSize);
    }

  private:
    const Engine::Font& font_;
};

bool WhollyOutside(const Engine::Rect& r, Engine::Vector2 size) {
    return r.max().x <= 0 || r.max().y <= 0 || r.x >= size.x || r.y >= size.y;
}

// The element, or one it lies on (below the canvas), is parked wholly outside the window, as a
// withdrawn offer waits beside the screen until it slides in.
bool ParkedOffScreen(const Engine::GameObject& go, Engine::Vector2 canvasSize) {
    for (const Engine::Transform* t = &go.transform(); t && t->parent(); t = t->parent())
        if (const auto* rt = t->gameObject().GetComponent<Engine::RectTransform>())
            if (WhollyOutside(rt->CanvasRect(canvasSize), canvasSize)) return true;
    return false;
}

// Whether `hit`, the topmost UI element at a point of a text, is the text's object or one it
// lies on: then nothing covers the text there.
bool Uncovered(const Engine::GameObject* hit, const Engine::GameObject& text) {
    if (!hit) return true;
    for (const Engine::Transform* t = &text.transform(); t; t = t->parent())
        if (&t->gameObject() == hit) return true;
    return false;
}

// A drawn text and where its glyphs are, in canvas units.
struct DrawnText {
    Engine::GameObject* object;
    Engine::Text* text;
    std::string plain;
    Engine::Rect glyphs;  // canvas units, the axis-aligned box around them
    float height;         // the font size in canvas units
};

template <class F>
void EachActive(Engine::GameObject& go, const F& visit) {
    if (!go.IsAlive() || !go.activeInHierarchy()) return;
    visit(go);
    for (Engine::Transform* child : go.transform().children())
        EachActive(child->gameObject(), visit);
}

// Every text drawn on the canvas: active, enabled, not fully transparent, not empty, with a
// font.
template <class F>
void EachDrawnText(Engine::World& world, Engine::Canvas& canvas, Engine::Vector2 canvasSize,
                   const F& visit) {
    auto& rendering = world.Service<Engine::Rendering>();
    EachActive(canvas.gameObject(), [&](Engine::GameObject& go) {
        for (auto* text : go.GetComponents<Engine::Text>()) {
            if (!text->isActiveAndEnabled()) continue;
            auto* rt = text->rectTransform();
            const std::string plain = PlainText(text->text);
            if (!rt || plain.empty()) continue;
            if (text->color.a * Engine::CanvasGroup::EffectiveAlpha(go) <= 0) continue;
            std::string fontName = text->font;
            if ((fontName.empty() || fontName == "default") &&
                world.HasService<Engine::TextService>())
                fontName = world.Service<Engine::TextService>().FontName();
            const Engine::Font* font = rendering.fonts().Get(fontName);
            if (!font) continue;
            // The text's own rectangle, then through every rectangle above it to the canvas.
            const Engine::Rect own = rt->rect(rt->ParentRect(canvasSize).size());
            const Engine::Rect local =
                TextExtent(plain, DrawnSize(world, *text), static_cast<int>(text->alignment), own,
                           BakedFontMetrics(*font));
            const Engine::Affine2 toCanvas = rt->LocalToCanvas(canvasSize);
            Engine::Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (Engine::Vector2 corner :
                 {local.min(), local.max(), Engine::Vector2{local.x, local.max().y},
                  Engine::Vector2{local.max().x, local.y}}) {
                const Engine::Vector2 p = toCanvas.Apply(corner);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // How tall a line of it is drawn: its size through the scales above it.
            const float up = std::sqrt(toCanvas.m01 * toCanvas.m01 + toCanvas.m11 * toCanvas.m11);
            visit(DrawnText{&go,
                            text,
                            plain,
                            {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y},
                            static_cast<float>(std::max(DrawnSize(world, *text), 1)) * up});
        }
    });
}

}  // namespace

Engine::Rect TextExtent(const std::string& text, int fontSize, int alignment, Engine::Rect r,
                        const FontMetrics& metrics) {
    const float scale = static_cast<float>(std::max(fontSize, 1));
    const std::u32string cps = Engine::DecodeUtf8(text);
    // The painter's word wrap at the rectangle's width.
    std::vector<float> widths;
    for (const Engine::WrappedLine& line : Engine::WrapLines(
             cps.size(), [&](std::size_t i) { return cps[i]; },
             [&](char32_t cp) { return metrics.Advance(cp) * scale; }, r.width))
        widths.push_back(line.width);
    const float total = metrics.LineHeight() * scale * static_cast<float>(widths.size());
    const int column = alignment % 3, row = alignment / 3;
    float top = r.y + r.height;
    if (row == 1) top = r.y + (r.height + total) * 0.5f;
    if (row == 2) top = r.y + total;
    float widest = 0;
    for (float w : widths)
        widest = std::max(widest, w);
    float x = r.x;
    if (column == 1) x = r.x + (r.width - widest) * 0.5f;
    if (column == 2) x = r.x + r.width - widest;
    return {x, top - total, widest, total};
}

std::vector<LayoutProblem> TextsOutsideTheScreen(Engine::World& world, Engine::Vector2 screenSize) {
    std::vector<LayoutProblem> out;
    for (Engine::Canvas* canvas : Engine::RootCanvasesInDrawingOrder(world)) {
        if (canvas->sortingOrder < 0) continue;
        const Engine::Vector2 canvasSize = canvas->CanvasSize(screenSize);
        EachDrawnText(world, *canvas, canvasSize, [&](const DrawnText& t) {
            const float margin = 0.5f;
            const Engine::Rect& g = t.glyphs;
            const bool outside = g.x < -margin || g.y < -margin ||
                                 g.max().x > canvasSize.x + margin ||
                                 g.max().y > canvasSize.y + margin;
            if (!outside) return;
            // Not seen at all, on something put away beside the screen: parked, not cut off.
            if (WhollyOutside(g, canvasSize) && ParkedOffScreen(*t.object, canvasSize)) return;
            out.push_back({"text \"" + t.plain + "\" (" + PathOf(*t.object) +
                           ") reaches outside the window"});
        });
    }
    return out;
}

std::vector<LayoutProblem> TextsSmallerThan(Engine::World& world, Engine::Vector2 screenSize,
                                            float pixels) {
    std::vector<LayoutProblem> out;
    const auto& events = world.Service<Engine::UIEventSystem>();
    for (Engine::Canvas* canvas : Engine::RootCanvasesInDrawingOrder(world)) {
        const Engine::Vector2 canvasSize = canvas->CanvasSize(screenSize);
        const float scale = canvas->ScaleFactor(screenSize);
        EachDrawnText(world, *canvas, canvasSize, [&](const DrawnText& t) {
            if (WhollyOutside(t.glyphs, canvasSize)) return;
            // What of it lies in the window; a person cannot read it under another window.
            const float x0 = std::max(t.glyphs.x, 0.0f), y0 = std::max(t.glyphs.y, 0.0f);
            const float x1 = std::min(t.glyphs.max().x, canvasSize.x);
            const float y1 = std::min(t.glyphs.max().y, canvasSize.y);
            const Engine::Vector2 middle{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
            if (!Uncovered(events.Raycast(middle * scale, screenSize), *t.object)) return;
            const float tall = t.height * scale;
            if (tall + 1e-3f >= pixels) return;
            char size[32];
            std::snprintf(size, sizeof size, "%.1f", static_cast<double>(tall));
            out.push_back(
                {"text \"" + t.plain + "\" (" + PathOf(*t.object) + ") is " + size + " px tall"});
        });
    }
    return out;
}

std::vector<LayoutProblem> OverlappingButtons(Engine::World& world, Engine::Vector2 screenSize) {
    struct Placed {
        std::string path;
        Engine::Rect rect;  // screen pixels
    };
    std::vector<Placed> buttons;
    for (Engine::Canvas* canvas : Engine::RootCanvasesInDrawingOrder(world)) {
        const Engine::Vector2 canvasSize = canvas->CanvasSize(screenSize);
        const float scale = canvas->ScaleFactor(screenSize);
        EachActive(canvas->gameObject(), [&](Engine::GameObject& go) {
            auto* button = go.GetComponent<Engine::Button>();
            if (!button || !button->IsActive() || !button->IsInteractable()) return;
            const Engine::Graphic* look = button->targetGraphic.get();
            if (look && look->color.a * Engine::CanvasGroup::EffectiveAlpha(go) <= 0) return;
            auto* rt = go.GetComponent<Engine::RectTransform>();
            if (!rt) return;
            const Engine::Rect r = rt->CanvasRect(canvasSize);
            if (r.width <= 0 || r.height <= 0) return;
            // Parked beside the screen until it slides in: nobody can press it there.
            if (WhollyOutside(r, canvasSize)) return;
            // Under a window a button cannot be pressed: it counts where the pointer reaches it
            // at its middle or near a corner (another button over part of it is the overlap to
            // report).
            const auto& events = world.Service<Engine::UIEventSystem>();
            const float inset = std::min(2.0f, std::min(r.width, r.height) / 4);
            bool reached = false;
            for (Engine::Vector2 p : {r.center(), Engine::Vector2{r.x + inset, r.y + inset},
                                      Engine::Vector2{r.max().x - inset, r.y + inset},
                                      Engine::Vector2{r.x + inset, r.max().y - inset},
                                      Engine::Vector2{r.max().x - inset, r.max().y - inset}}) {
                const Engine::GameObject* hit = events.Raycast(p * scale, screenSize);
                reached =
                    reached || (hit && (hit == &go || hit->transform().IsChildOf(go.transform())));
            }
            if (!reached) return;
            buttons.push_back(
                {PathOf(go), {r.x * scale, r.y * scale, r.width * scale, r.height * scale}});
        });
    }
    std::vector<LayoutProblem> out;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Engine::Rect& a = buttons[i].rect;
            const Engine::Rect& b = buttons[j].rect;
            const float w = std::min(a.max().x, b.max().x) - std::max(a.x, b.x);
            const float h = std::min(a.max().y, b.max().y) - std::max(a.y, b.y);
            if (w > 1 && h > 1)
                out.push_back(
                    {"buttons " + buttons[i].path + " and " + buttons[j].path + " overlap"});
        }
    return out;
}

}  // namespace Quillomb::Autoplay
