/*
 * Turns the world's UI tree into coloured, textured triangles in a UiDrawList. PaintUi starts a
 * depth-first walk at each root canvas, and an object's own graphics are appended before those of
 * its children. For each graphic, the walk first settles the transform and the tinted colour, then
 * hands both to the drawing method for its kind, which works in local units with y growing upward.
 * Text is stripped of its tags and wrapped before its glyphs are placed. The nine-slice and
 * partial-fill shapes come from two free functions that use only their arguments.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/i18n/Utf8.h"
#include "engine/render/Rendering.h"
#include "engine/render/TextWrap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"

namespace Engine {

namespace {

// Alpha is multiplied too, so a factor with alpha 0.5 also halves the opacity.
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Where a ray from `c` (inside or on the border of `r`) along angle `deg` leaves `r`.
Vector2 Exit(Vector2 c, Rect r, float deg) {
    const float dx = std::cos(deg * kDeg2Rad), dy = std::sin(deg * kDeg2Rad);
    // Each axis gives the distance to the side the ray is heading for, and the nearest one wins.
    // From the centre (50, 50) of a 100 by 100 rectangle at 45 degrees both give about 70.7, so
    // the ray leaves at the corner (100, 100).
    float t = 1e30f;
    // The threshold matters when `c` lies on a side and the ray runs along it: the cosine of 90
    // degrees comes out as a tiny nonzero number, and dividing the zero distance by it would give
    // t = 0 and collapse the point onto `c`.
    if (dx > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// `toScreen` is working state: V puts each vertex through it, so Walk has to set it before a
// drawing method runs. `hovered` is compared by address only and may be null.
struct Painter {
    World& world;
    Rendering& rendering;
    UiDrawList& out;
    Affine2 toScreen;  // element local space to screen pixels
    const Selectable* hovered = nullptr;

    UiVertex V(Vector2 local, Vector2 uv, Color color) const {
        return {toScreen.Apply(local), uv, color};
    }

    void Rectangle(Rect r, Rect uv, Color color, const std::shared_ptr<const Texture2D>& tex) {
        // The texture is chosen before the quad is added. RevisionOf needs a real texture, so an
        // untextured rectangle passes revision 0.
        out.UseTexture(tex, tex ? rendering.RevisionOf(*tex) : 0);
        // uv: v = 0 at the texture's top; the rectangle's top edge takes uv.y.
        out.Quad(V({r.x, r.y}, {uv.x, uv.y + uv.height}, color),
                 V({r.x + r.width, r.y}, {uv.x + uv.width, uv.y + uv.height}, color),
                 V({r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y}, color),
                 V({r.x, r.y + r.height}, {uv.x, uv.y}, color));
    }

    // Draws a fan of triangles around fan[0]. `r` is the whole image's rectangle, not the bounds
    // of the fan, so a partial fill uncovers part of the picture instead of squeezing all of it
    // into the filled part.
    void Polygon(const std::vector<Vector2>& fan, Rect r, Rect uv, Color color,
                 const std::shared_ptr<const Texture2D>& tex) {
        // An empty fill arrives here as a fan without points, and the size checks keep the mapping
        // below from dividing by zero.
        if (fan.size() < 3 || r.width <= 0 || r.height <= 0) return;
        out.UseTexture(tex, tex ? rendering.RevisionOf(*tex) : 0);
        auto map = [&](Vector2 p) {
            const float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
            return V(p, {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height}, color);
        };
        // n points give n - 2 triangles, each sharing fan[0], so the points must go round it in
        // order.
        for (std::size_t i = 1; i + 1 < fan.size(); ++i)
            out.Triangle(map(fan[0]), map(fan[i]), map(fan[i + 1]));
    }

    void DrawImage(const Image& image, Rect r, Color color) {
        // With no sprite name, or no sprite found, `tex` stays null and the image is drawn in its
        // plain colour.
        SpritePtr sprite = image.sprite.empty() ? nullptr : rendering.FindSprite(image.sprite);
        std::shared_ptr<const Texture2D> tex;
        Rect uv{0, 0, 1, 1};
        if (sprite && sprite->texture()) {
            tex = sprite->texture();
            const SpriteRect& sr = sprite->rect();
            const float tw = static_cast<float>(tex->width()),
                        th = static_cast<float>(tex->height());
            // Turns the sprite's pixel rectangle into fractions of the texture; a sprite without
            // area keeps the full 0..1 range.
            if (sr.width > 0 && sr.height > 0)
                uv = {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th};
            if (image.preserveAspect && sr.width > 0 && sr.height > 0 && r.width > 0 &&
                r.height > 0) {
                // Shrinks the rectangle on one axis and centres it. A 200 by 100 sprite (aspect 2)
                // in a 100 by 100 rectangle becomes 100 by 50, moved up by 25. The filled and
                // sliced shapes below are built from this smaller rectangle.
                const float aspect = sr.width / sr.height;
                if (r.width / r.height > aspect) {
                    const float w = r.height * aspect;
                    r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
                } else {
                    const float h = r.width / aspect;
                    r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
                }
            }
        }
        if (image.type == Image::Type::Filled) {
            Polygon(FilledShape(image, r), r, uv, color, tex);
            return;
        }
        // A sliced image whose sprite has no border falls through to the plain stretched
        // rectangle.
        if (image.type == Image::Type::Sliced && sprite && tex && !sprite->border().IsZero()) {
            // SlicedQuads gives its uv in texture pixels, hence the division by the texture's
            // size.
            for (const SliceQuad& q : SlicedQuads(image, *sprite, r)) {
                const float tw = static_cast<float>(tex->width()),
                            th = static_cast<float>(tex->height());
                Rectangle(q.rect, {q.uv.x / tw, q.uv.y / th, q.uv.width / tw, q.uv.height / th},
                          color, tex);
            }
            return;
        }
        Rectangle(r, uv, color, tex);
    }

    void DrawRaw(const RawImage& raw, Rect r, Color color) {
        // The id goes first; the name is looked up only when the id is 0 or finds nothing. A name
        // found as a sprite lends its whole texture: `uvRect` applies to that, not to the sprite's
        // own rectangle.
        TexturePtr tex = raw.textureId ? rendering.TextureById(raw.textureId) : nullptr;
        if (!tex && !raw.texture.empty())
            if (SpritePtr s = rendering.FindSprite(raw.texture)) tex = s->texture();
        Rectangle(r, raw.uvRect, color, tex);
    }

    struct Glyph {
        char32_t cp;
        Color color;
    };

    // Takes #RRGGBB, #RRGGBBAA or one of the lower-case names, and writes `c` only on success.
    // "#FF8000" gives 1, about 0.502, 0 and alpha 1.
    static bool ParseColor(std::string_view v, Color& c) {
        static const struct {
            const char* name;
            Color color;
        } named[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
                     {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
                     {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
                     {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
        if (!v.empty() && v[0] == '#') {
            v.remove_prefix(1);
            if (v.size() != 6 && v.size() != 8) return false;
            // Six digits leave the last entry alone, which makes the colour opaque.
            float ch[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < v.size() / 2; ++i) {
                int value = 0;
                for (char k : v.substr(i * 2, 2)) {
                    value <<= 4;
                    if (k >= '0' && k <= '9')
                        value |= k - '0';
                    else if (k >= 'a' && k <= 'f')
                        value |= k - 'a' + 10;
                    else if (k >= 'A' && k <= 'F')
                        value |= k - 'A' + 10;
                    else
                        return false;
                }
                ch[i] = static_cast<float>(value) / 255.0f;
            }
            c = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        for (const auto& n : named)
            if (v == n.name) {
                c = n.color;
                return true;
            }
        return false;
    }

    // The text's characters with their colours, tags removed.
    static std::vector<Glyph> Parse(const std::string& text, Color base) {
        std::vector<Glyph> out;
        // The base colour stays at the bottom: a closing tag pops only while more than one entry
        // is left, so back() is valid throughout.
        std::vector<Color> stack{base};
        // Characters beyond the bound, tags among them, are not looked at.
        const std::u32string cps = DecodeUtf8(
            std::string_view(text).substr(0, CodePointPrefixBytes(text, kMaxLaidOutCharacters)));
        for (std::size_t i = 0; i < cps.size(); ++i) {
            if (cps[i] == U'<') {
                // A '<' with no '>' after it is an ordinary character. So is one that opens an
                // unknown tag: it is kept, and the scan goes on with the character right after it.
                const std::size_t close = cps.find(U'>', i);
                if (close != std::u32string::npos) {
                    std::string tag;
                    for (std::size_t k = i + 1; k < close; ++k)
                        tag.push_back(cps[k] < 128 ? static_cast<char>(cps[k]) : '?');
                    // The bold, italic and size tags are removed but change nothing in the
                    // drawing. A surplus closing colour tag is removed as well.
                    static const char* known[] = {"b", "/b", "i", "/i", "/color", "/size"};
                    bool isTag =
                        std::find_if(std::begin(known), std::end(known),
                                     [&](const char* k) { return tag == k; }) != std::end(known);
                    Color c;
                    // A colour that cannot be parsed leaves `isTag` false, so the tag shows up as
                    // written.
                    if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) {
                        // Multiplying by the base alpha lets coloured spans fade along with the
                        // rest of the text: alpha 0.5 in the tag on a base of 0.5 gives 0.25.
                        c.a *= base.a;
                        stack.push_back(c);
                        isTag = true;
                    } else if (tag.rfind("size=", 0) == 0) {
                        isTag = true;
                    } else if (tag == "/color" && stack.size() > 1) {
                        stack.pop_back();
                    }
                    if (isTag) {
                        // The loop's own increment then steps past the '>'.
                        i = close;
                        continue;
                    }
                }
            }
            out.push_back({cps[i], stack.back()});
        }
        return out;
    }

    // The focused input field whose text `text` shows (on its object or its parent's), if the
    // caret is in the visible half of its blink now (each blink starts shown, from the last edit
    // on); nullptr otherwise.
    const InputField* CaretOf(const Text& text) const {
        const InputField* field = text.gameObject().GetComponent<InputField>();
        if (!field)
            if (Transform* parent = text.transform().parent())
                field = parent->gameObject().GetComponent<InputField>();
        if (!field || !field->isFocused() || !field->isActiveAndEnabled()) return nullptr;
        // A blink rate of zero or less means a steady caret.
        if (field->caretBlinkRate <= 0) return field;
        const double since = static_cast<double>(world.time().unscaledTime()) - field->caretSince();
        // The fraction of the current blink. At 2 blinks per second, 0.6 s after the last edit
        // gives 1.2, so phase 0.2 and a visible caret; 0.3 s gives 0.6 and a hidden one. A start
        // time later than now counts as 0.
        const double phase = std::fmod(std::max(0.0, since) * field->caretBlinkRate, 1.0);
        return phase < 0.5 ? field : nullptr;
    }

    void DrawText(const Text& text, Rect r, Color color) {
        const bool caret = CaretOf(text) != nullptr;
        // An empty text goes on when it has a caret to show, since the caret's place comes from
        // the same layout.
        if (text.text.empty() && !caret) return;
        std::string fontName = text.font;
        if ((fontName.empty() || fontName == "default") && world.HasService<TextService>())
            fontName = world.Service<TextService>().FontName();
        const Font* font = rendering.fonts().Get(fontName);
        if (!font) return;
        // The font's metrics are for its bake size; this brings them to the text's size, which is
        // taken as at least 1.
        const float scale = static_cast<float>(std::max(text.fontSize, 1)) / Font::kBakeSize;
        const std::vector<Glyph> glyphs = Parse(text.text, color);

        // Measures a character exactly as the pen moves below, so the line widths from the
        // wrapping match what is drawn.
        auto advance = [&](char32_t cp) { return font->Glyph(cp).advance * scale; };
        const std::vector<WrappedLine> lines = WrapLines(
            glyphs.size(), [&](std::size_t i) { return glyphs[i].cp; }, advance, r.width);

        const float lineH = font->lineHeight() * scale;
        const float total = lineH * static_cast<float>(lines.size());
        // Relies on the alignment values running row by row in threes: 5 gives column 2 and row 1,
        // right and middle.
        const int a = static_cast<int>(text.alignment);
        const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        // The top edge of the block of lines, with y upward. In a rectangle from 0 to 100 with 40
        // of text, it is 100 for upper, 70 for middle and 40 for lower.
        float top = r.y + r.height;
        if (row == 1) top = r.y + (r.height + total) * 0.5f;
        if (row == 2) top = r.y + total;
        out.UseTexture(font->atlas(), 0);
        // Where the text ends: the caret's place (an empty text: where its first line starts).
        float endX = column == 1 ? r.x + r.width * 0.5f : column == 2 ? r.x + r.width : r.x;
        float endTop = top;
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const WrappedLine& line = lines[li];
            float x = r.x;
            if (column == 1) x = r.x + (r.width - line.width) * 0.5f;
            if (column == 2) x = r.x + r.width - line.width;
            // Below the line's top by the ascent plus 15% of what the line height has beyond it:
            // with line height 40 and ascent 30, by 31.5.
            const float baseline = top - lineH * static_cast<float>(li) - font->ascent() * scale -
                                   (font->lineHeight() - font->ascent()) * scale * 0.15f;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const GlyphQuad& g = font->Glyph(glyphs[i].cp);
                // A glyph without width gets no quad but still moves the pen.
                if (g.x1 > g.x0) {
                    const Color c = glyphs[i].color;
                    const float x0 = x + g.x0 * scale, x1 = x + g.x1 * scale;
                    const float y0 = baseline + g.y0 * scale, y1 = baseline + g.y1 * scale;
                    out.Quad(V({x0, y0}, {g.u0, g.v0}, c), V({x1, y0}, {g.u1, g.v0}, c),
                             V({x1, y1}, {g.u1, g.v1}, c), V({x0, y1}, {g.u0, g.v1}, c));
                }
                x += g.advance * scale;
            }
            // Overwritten by each line, so after the loop these hold the end of the last one.
            endX = x;
            endTop = top - lineH * static_cast<float>(li);
        }
        if (caret) {
            // At line height 50 the caret is 4 wide, begins 2 right of the text and spans from 5
            // to 45 below the line's top.
            const float width = std::max(2.0f, lineH * 0.08f);
            Rectangle({endX + width * 0.5f, endTop - lineH * 0.9f, width, lineH * 0.8f},
                      {0, 0, 1, 1}, color, nullptr);
        }
    }

    enum class State { Normal, Hovered, Pressed, Disabled };
    // The order of the tests ranks the states: disabled beats pressed, and pressed beats hovered.
    State StateOf(const Selectable& s) const {
        if (!s.IsInteractable()) return State::Disabled;
        if (s.isPressed()) return State::Pressed;
        if (&s == hovered) return State::Hovered;
        return State::Normal;
    }

    // `themed`: the nearest control with a look on this graphic's object or above it.
    Color Tint(const Graphic& g, Color c, const Selectable* themed) const {
        // A control on the graphic's own object that has it as its target decides the colour, and
        // the first such control ends the search. Other graphics are treated as content of
        // `themed`.
        for (auto* s : g.gameObject().GetComponents<Selectable>()) {
            if (s->targetGraphic.get() != &g) continue;
            if (s->look) {
                const SelectableLook& look = *s->look;
                // With a look, the state's colour replaces the graphic's own red, green and blue;
                // without one, the graphic's colour is dimmed or lightened below.
                Color state = look.normal;
                switch (StateOf(*s)) {
                    case State::Disabled:
                        state = look.disabled;
                        break;
                    case State::Pressed:
                        state = look.pressed;
                        break;
                    case State::Hovered:
                        state = look.highlighted;
                        break;
                    case State::Normal:
                        break;
                }
                // The graphic's own alpha still counts (a choice shown half see-through).
                state.a *= c.a;
                return state;
            }
            if (!s->IsInteractable()) return Mul(c, {0.78f, 0.78f, 0.78f, 0.5f});
            if (s->isPressed()) return Mul(c, {0.78f, 0.78f, 0.78f, 1});
            if (s == hovered) return Lighter(c);
            return c;
        }
        if (!themed) return c;
        // Walk hands down only controls that have a look, which this dereference relies on.
        const SelectableLook& look = *themed->look;
        switch (StateOf(*themed)) {
            case State::Disabled: {
                // Weighted brightness, so content loses its hue but keeps its contrast: pure green
                // becomes 0.587 grey, which `contentDisabled` then multiplies.
                const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
                return Mul({grey, grey, grey, c.a}, look.contentDisabled);
            }
            case State::Pressed:
                return Mul(c, look.contentPressed);
            case State::Hovered: {
                // The highlight's alpha is the strength of the blend, not an opacity: red 0.2
                // towards 1 at alpha 0.5 gives 0.6. The content's own alpha is kept.
                const Color& h = look.contentHighlight;
                return {c.r + (h.r - c.r) * h.a, c.g + (h.g - c.g) * h.a, c.b + (h.b - c.b) * h.a,
                        c.a};
            }
            case State::Normal:
                break;
        }
        return c;
    }
    // A hovered control's colour: a fifth of the way toward white.
    static Color Lighter(Color c) {
        return {c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, c.a};
    }

    // An inactive object ends the walk for its whole subtree. `themed` is passed by value, so a
    // control found here affects this object and those below it, but not its siblings.
    void Walk(GameObject& go, Vector2 canvasSize, float scaleFactor,
              const Selectable* themed = nullptr) {
        if (!go.IsAlive() || !go.activeInHierarchy()) return;
        for (auto* s : go.GetComponents<Selectable>())
            if (s->look && s->isActiveAndEnabled()) themed = s;
        // Content of a pressed themed control sinks (in canvas units, on screen downward).
        const float sink =
            themed && StateOf(*themed) == State::Pressed ? themed->look->pressedOffset : 0.0f;
        const std::vector<Graphic*> graphics = go.GetComponents<Graphic>();
        if (!graphics.empty()) {
            if (auto* rt = go.GetComponent<RectTransform>()) {
                // Canvas units to pixels, applied after the element's own placement on the canvas.
                const Affine2 scale{scaleFactor, 0, 0, scaleFactor, 0, 0};
                toScreen = scale * rt->LocalToCanvas(canvasSize);
                const bool isTarget = themed && themed->targetGraphic.get() &&
                                      &themed->targetGraphic->gameObject() == &go;
                const Rect r = rt->rect(rt->ParentRect(canvasSize).size());
                const float alpha = CanvasGroup::EffectiveAlpha(go);
                const Affine2 base = toScreen;
                for (Graphic* g : graphics) {
                    if (!g->isActiveAndEnabled()) continue;
                    // The group's alpha comes after the tint, so it fades themed colours too. A
                    // graphic that ends up fully transparent adds no vertices, but the children
                    // are still visited.
                    Color c = Tint(*g, g->color, themed);
                    c.a *= alpha;
                    if (c.a <= 0) continue;
                    // The graphic before this one may have left the transform shifted by the sink.
                    toScreen = base;
                    // The pressed control's own target graphic stays put while its other content
                    // moves. The shift is applied last, in pixels, so it goes straight down even
                    // for a rotated element: 3 units at scale 2 are 6 pixels.
                    if (sink != 0 && !(isTarget && themed->targetGraphic.get() == g))
                        toScreen = Affine2{1, 0, 0, 1, 0, -sink * scaleFactor} * base;
                    if (auto* image = dynamic_cast<Image*>(g))
                        DrawImage(*image, r, c);
                    else if (auto* raw = dynamic_cast<RawImage*>(g))
                        DrawRaw(*raw, r, c);
                    else if (auto* text = dynamic_cast<Text*>(g))
                        DrawText(*text, r, c);
                }
            }
        }
        // Reached even when this object has no graphic or no RectTransform, so plain grouping
        // objects do not hide what is below them.
        for (Transform* child : go.transform().children())
            Walk(child->gameObject(), canvasSize, scaleFactor, themed);
    }
};

}  // namespace

// Cuts the sprite into up to nine pieces: the corners follow the border sizes, the edges stretch
// along one axis and the middle along both. A rectangle or sprite without area gives no pieces.
std::vector<SliceQuad> SlicedQuads(const Image& image, const Sprite& sprite, Rect r) {
    const SpriteRect& sr = sprite.rect();
    const SpriteBorder& b = sprite.border();
    if (r.width <= 0 || r.height <= 0 || sr.width <= 0 || sr.height <= 0) return {};
    const float k = image.borderScale > 0 ? image.borderScale : 1;
    // The corners in canvas units, shrunk together when both of an axis would not fit.
    float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
    // Borders of 30 and 30 in a width of 40 get the factor 2/3, so 20 each, and the middle column
    // has no width left and is skipped. The sprite edges below keep the full border, so a shrunk
    // corner is squeezed rather than cropped.
    const float fitX = left + right > r.width ? r.width / (left + right) : 1;
    const float fitY = bottom + top > r.height ? r.height / (bottom + top) : 1;
    left *= fitX, right *= fitX, bottom *= fitY, top *= fitY;
    // Columns and rows from the left and from the bottom: rectangle and sprite edges.
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Sprite pixels: x from the left, y from the top of the texture (the sprite's bottom row
    // is its largest y).
    const float us[4] = {sr.x, sr.x + b.left, sr.x + sr.width - b.right, sr.x + sr.width};
    // Runs downward in value as the rows go up. A sprite at y 0, 64 high, with borders of 16 at
    // the bottom and 8 at the top gives 64, 48, 8, 0, so the bottom row starts at v 48 and is 16
    // high.
    const float vs[4] = {sr.y + sr.height, sr.y + sr.height - b.bottom, sr.y + b.top, sr.y};
    std::vector<SliceQuad> quads;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect rect{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (rect.width <= 0 || rect.height <= 0) continue;
            // uv: x, top row (smaller v), width, height in pixels.
            quads.push_back(
                {rect, {us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]}});
        }
    return quads;
}

// Returns the outline of the filled part, in order, ready for Polygon; empty when nothing is
// filled. Radial shapes begin with their pivot, from which the whole outline can be seen, so
// fanning works even when more than half is filled and the shape is not convex.
std::vector<Vector2> FilledShape(const Image& image, Rect r) {
    const float f = image.fillAmount();
    if (f <= 0 || r.width <= 0 || r.height <= 0) return {};
    // Keeps the value within the four-entry tables below.
    const int origin = image.fillOrigin & 3;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            // Only origin 1 fills from the far side: a quarter of a width of 200 then covers 150
            // to 200.
            const float w = r.width * f;
            const float x = origin == 1 ? r.x + r.width - w : r.x;
            return {{x, r.y}, {x + w, r.y}, {x + w, r.y + r.height}, {x, r.y + r.height}};
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * f;
            const float y = origin == 1 ? r.y + r.height - h : r.y;
            return {{r.x, y}, {r.x + r.width, y}, {r.x + r.width, y + h}, {r.x, y + h}};
        }
        default:
            break;
    }
    Vector2 c;
    float inside = 0, half = 0;  // direction into the shape and half its angular span, degrees
    if (image.fillMethod == Image::FillMethod::Radial360) {
        c = r.center();
        static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        half = 180;
        // Half a turn away in the fill's direction, so that taking `half` off again below puts the
        // start exactly at starts[origin].
        inside = starts[origin] + (image.fillClockwise ? -180.0f : 180.0f);
    } else if (image.fillMethod == Image::FillMethod::Radial180) {
        // Edges: bottom, left, top, right.
        const Vector2 mids[4] = {{r.center().x, r.y},
                                 {r.x, r.center().y},
                                 {r.center().x, r.y + r.height},
                                 {r.x + r.width, r.center().y}};
        c = mids[origin];
        // Points from the chosen edge's middle into the rectangle: 90 (up) from the bottom, 0 from
        // the left, -90 from the top, -180 from the right.
        inside = 90.0f - 90.0f * static_cast<float>(origin);
        half = 90;
    } else {
        // Corners: bottom left, top left, top right, bottom right.
        const Vector2 corners[4] = {{r.x, r.y},
                                    {r.x, r.y + r.height},
                                    {r.x + r.width, r.y + r.height},
                                    {r.x + r.width, r.y}};
        c = corners[origin];
        // The diagonal from the chosen corner inward: 45, -45, -135 and -225, the last being the
        // same as 135.
        inside = 45.0f - 90.0f * static_cast<float>(origin);
        half = 45;
    }
    // Clockwise turns toward smaller angles.
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    // From the bottom left corner, a clockwise fill starts at 45 + 45 = 90, straight up; half
    // filled, it sweeps 45 degrees and ends on the 45 degree ray.
    const float start = inside - dir * half;
    const float sweep = 2 * half * f;
    // Angles from here on are measured from `start` in the fill's direction. Corners inside the
    // sweep are added, since otherwise the outline would cut straight across them.
    std::vector<float> angles{0, sweep};
    const Vector2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    for (const Vector2& k : corners) {
        const Vector2 d = k - c;
        // The pivot may itself be a corner, which then has no direction from it.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float rel = (std::atan2(d.y, d.x) * kRad2Deg - start) * dir;
        // fmod keeps the sign, so negative results are lifted into 0..360. Filling a square
        // clockwise from the bottom (start -90), the top right corner at 45 gives -135, then 225,
        // and is included once the sweep exceeds that.
        rel = std::fmod(rel, 360.0f);
        if (rel < 0) rel += 360;
        if (rel > 0 && rel < sweep) angles.push_back(rel);
    }
    // The corners were added in table order; sorting makes the outline go round the pivot in one
    // direction.
    std::sort(angles.begin(), angles.end());
    std::vector<Vector2> fan{c};
    for (float a : angles)
        fan.push_back(Exit(c, r, start + dir * a));
    return fan;
}

// Needs the UIEventSystem service. The hovered control is read once, so all canvases in this pass
// agree on it. New triangles are added to whatever `out` already holds.
void PaintUi(World& world, Rendering& rendering, Vector2 screenSize, UiDrawList& out) {
    Painter p{world, rendering, out, {}, world.Service<UIEventSystem>().hovered()};
    for (Canvas* c : RootCanvasesInDrawingOrder(world))
        p.Walk(c->gameObject(), c->CanvasSize(screenSize), c->ScaleFactor(screenSize));
}

}  // namespace Engine
