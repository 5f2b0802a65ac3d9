/*
 * Turns the theme's JSON into a UiTheme and puts its values onto UI objects. Loading reads the
 * bytes, checks them field by field into a fresh theme and gives up on the first fault, so a
 * caller gets either the whole file's look or the whole built-in one. Borders of sliced sprites go
 * to the render service in a step of their own. The style functions look up a role, tone or kind
 * and copy the result into the graphic, so a later change to the theme does not reach graphics
 * that are already styled.
 */
#include "content/UiTheme.h"

#include <fstream>
#include <sstream>

#include "content/ContentReader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Content {

// The switch has no default label; a value outside the enum falls through to the body size.
int TypeScale::Size(TextRole role) const {
    switch (role) {
        case TextRole::Title:
            return title;
        case TextRole::Heading:
            return heading;
        case TextRole::Body:
            return body;
        case TextRole::Small:
            return small;
    }
    return body;
}

// Returns a reference into this theme, valid only while the theme lives, so don't call it on a
// temporary and keep the result. An unknown kind gets the secondary style.
const ButtonStyle& UiTheme::Button(ButtonKind kind) const {
    switch (kind) {
        case ButtonKind::Primary:
            return primary;
        case ButtonKind::Secondary:
            return secondary;
        case ButtonKind::Close:
            return close;
        case ButtonKind::Icon:
            return icon;
    }
    return secondary;
}

const PanelStyle& UiTheme::Panel(PanelKind kind) const {
    switch (kind) {
        case PanelKind::Backdrop:
            return backdrop;
        case PanelKind::Window:
            return window;
        case PanelKind::Card:
            return card;
        case PanelKind::HudBacking:
            return hudBacking;
    }
    return window;
}

Engine::Color UiTheme::Tone(TextTone tone) const {
    switch (tone) {
        case TextTone::Normal:
            return colours.text;
        case TextTone::Muted:
            return colours.textMuted;
        case TextTone::Heading:
            return colours.heading;
        case TextTone::Coins:
            return colours.coins;
        case TextTone::Xp:
            return colours.xp;
        case TextTone::Good:
            return colours.good;
        case TextTone::Bad:
            return colours.bad;
    }
    return colours.text;
}

namespace {

// The largest text size a theme may ask for, in canvas units.
constexpr int kMaxTextSize = 400;

// Matching is exact, so "Body" with a capital is refused. Nothing is returned after Fail, which
// means this function relies on Fail throwing.
TextRole ReadRole(ContentReader& r, const std::string& key) {
    const std::string name = r.String(key);
    if (name == "title") return TextRole::Title;
    if (name == "heading") return TextRole::Heading;
    if (name == "body") return TextRole::Body;
    if (name == "small") return TextRole::Small;
    r.Fail(r.Path(key), "must be one of title, heading, body, small");
}

PanelStyle ReadPanel(ContentReader r) {
    PanelStyle p;
    // An empty name has to be accepted here: the built-in backdrop has none, and StylePanel takes
    // it to mean a flat rectangle.
    p.sprite = r.String("sprite", true);
    p.color = r.Colour("color");
    p.padding = r.Number("padding", 0, 1000);
    // Done closes an object once its last field is read, which is how unknown fields are found;
    // read a new field before this call.
    r.Done();
    return p;
}

ButtonStyle ReadButton(ContentReader r) {
    ButtonStyle s;
    s.sprite = r.String("sprite", true);
    s.normal = r.Colour("normal");
    s.hover = r.Colour("hover");
    s.pressed = r.Colour("pressed");
    s.disabled = r.Colour("disabled");
    s.text = r.Colour("text");
    s.textHover = r.Colour("textHover");
    s.textPressed = r.Colour("textPressed");
    s.textDisabled = r.Colour("textDisabled");
    s.pressedOffset = r.Number("pressedOffset", 0, 100);
    s.textRole = ReadRole(r, "textRole");
    r.Done();
    return s;
}

}  // namespace

// The result starts as the built-in theme and is then overwritten. A member added to UiTheme but
// not read here would quietly keep its default, whatever the file says.
UiTheme ReadUiTheme(const std::string& text, const std::string& file) {
    const nlohmann::json root = ParseContentJson(text, file);
    ContentReader r(file, root, "");
    UiTheme t;
    {
        ContentReader c = r.Object("colours");
        ThemeColours& k = t.colours;
        k.text = c.Colour("text");
        k.textMuted = c.Colour("textMuted");
        k.heading = c.Colour("heading");
        k.coins = c.Colour("coins");
        k.xp = c.Colour("xp");
        k.good = c.Colour("good");
        k.bad = c.Colour("bad");
        k.barTrack = c.Colour("barTrack");
        k.health = c.Colour("health");
        k.energy = c.Colour("energy");
        k.progress = c.Colour("progress");
        k.icon = c.Colour("icon");
        k.input = c.Colour("input");
        k.inputText = c.Colour("inputText");
        k.male = c.Colour("male");
        k.female = c.Colour("female");
        k.bubble = c.Colour("bubble");
        k.bubbleText = c.Colour("bubbleText");
        k.touch = c.Colour("touch");
        k.mapBackground = c.Colour("mapBackground");
        k.mapPlayer = c.Colour("mapPlayer");
        k.mapAnimal = c.Colour("mapAnimal");
        k.mapFamily = c.Colour("mapFamily");
        k.preview = c.Colour("preview");
        k.food = c.Colour("food");
        c.Done();
    }
    {
        ContentReader s = r.Object("type");
        // Each size at least the next smaller one: a heading never smaller than the body.
        t.type.small = s.Int("small", 1, kMaxTextSize);
        // The lower bound is the size read just before, so the order small, body, heading, title
        // matters. With small at 31, a body of 30 is refused and 31 is accepted.
        t.type.body = s.Int("body", t.type.small, kMaxTextSize);
        t.type.heading = s.Int("heading", t.type.body, kMaxTextSize);
        t.type.title = s.Int("title", t.type.heading, kMaxTextSize);
        s.Done();
    }
    {
        ContentReader p = r.Object("panels");
        t.backdrop = ReadPanel(p.Object("backdrop"));
        t.window = ReadPanel(p.Object("window"));
        t.card = ReadPanel(p.Object("card"));
        t.hudBacking = ReadPanel(p.Object("hudBacking"));
        p.Done();
    }
    {
        ContentReader b = r.Object("buttons");
        t.primary = ReadButton(b.Object("primary"));
        t.secondary = ReadButton(b.Object("secondary"));
        t.close = ReadButton(b.Object("close"));
        t.icon = ReadButton(b.Object("icon"));
        b.Done();
    }
    // At most 1, so an icon beside the text is never taller than its button.
    t.buttonIconScale = r.Number("buttonIconScale", 0.1f, 1);
    t.borderScale = r.Number("borderScale", 0.1f, 10);
    // A fresh theme already holds the built-in slices; without this the file's entries would be
    // appended to them.
    t.slices.clear();
    r.Array("slices", [&](ContentReader& s) {
        t.slices.push_back({s.String("sprite"), s.Number("border", 1, 1024)});
    });
    r.Done();
    return t;
}

// Only ContentError leads to the built-in theme; any other exception passes through to the caller.
UiTheme LoadUiTheme(const std::filesystem::path& contentDir, Engine::Log& log) {
    const std::filesystem::path path = contentDir / "theme.json";
    try {
        std::ifstream in(path, std::ios::binary);
        // Thrown inside the try, so an unreadable file takes the same path as a bad field: one
        // logged error, then the defaults.
        if (!in) throw ContentError(path.string(), "(file)", "cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        return ReadUiTheme(text.str(), path.string());
    } catch (const ContentError& e) {
        log.Error(std::string("The UI theme is not usable, the built-in one is used: ") + e.what());
    }
    return UiTheme{};
}

// Entries are applied in list order, so if a sprite is listed twice the later border wins. A
// missing sprite skips only its own entry.
void ApplyThemeSprites(const UiTheme& theme, Engine::Rendering& rendering, Engine::Log& log) {
    for (const SliceSprite& slice : theme.slices) {
        Engine::SpritePtr sprite = rendering.FindSprite(slice.sprite);
        if (!sprite) {
            log.Warning("The UI theme's sprite \"" + slice.sprite +
                        "\" is not in the sprites bundle; its panels are drawn flat");
            continue;
        }
        // One number serves all four sides: a border of 20 keeps 20 sprite pixels unstretched at
        // each edge.
        sprite->SetBorder({slice.border, slice.border, slice.border, slice.border});
    }
}

// The style's padding is not applied here; whoever lays out the panel's contents has to take it
// from the theme.
void StylePanel(const UiTheme& theme, Engine::Image& image, PanelKind kind) {
    const PanelStyle& style = theme.Panel(kind);
    image.sprite = style.sprite;
    image.type = style.sprite.empty() ? Engine::Image::Type::Simple : Engine::Image::Type::Sliced;
    image.borderScale = theme.borderScale;
    image.color = style.color;
}

void StyleText(const UiTheme& theme, Engine::Text& text, TextRole role, TextTone tone) {
    text.fontSize = theme.type.Size(role);
    text.color = theme.Tone(tone);
}

void StyleButton(const UiTheme& theme, Engine::Selectable& button, ButtonKind kind) {
    const ButtonStyle& style = theme.Button(kind);
    // A button whose target graphic is absent or is no Image skips this block but still gets its
    // look and label style below.
    if (auto* image = dynamic_cast<Engine::Image*>(button.targetGraphic.get())) {
        image->sprite = style.sprite;
        image->type =
            style.sprite.empty() ? Engine::Image::Type::Simple : Engine::Image::Type::Sliced;
        image->borderScale = theme.borderScale;
        // The look gives the colour; the image's own alpha still fades the button.
        image->color = Engine::Color::white();
    }
    // Built from defaults and assigned whole, so anything set earlier on the button's look is
    // replaced.
    Engine::SelectableLook look;
    look.normal = style.normal;
    look.highlighted = style.hover;
    look.pressed = style.pressed;
    look.disabled = style.disabled;
    look.contentHighlight = style.textHover;
    look.contentPressed = style.textPressed;
    look.contentDisabled = style.textDisabled;
    look.pressedOffset = style.pressedOffset;
    button.look = look;
    // The label (the child named "Text", as SceneBuilder::Button makes it).
    Engine::Transform& t = button.transform();
    // Looks at direct children only and does not stop at the first match, so several children
    // named "Text" are all styled. A label nested deeper is not reached.
    for (int i = 0; i < t.childCount(); ++i) {
        Engine::GameObject& child = t.GetChild(i)->gameObject();
        if (child.name != "Text") continue;
        if (auto* label = child.GetComponent<Engine::Text>()) {
            label->fontSize = theme.type.Size(style.textRole);
            label->color = style.text;
        }
    }
}

}  // namespace Quillomb::Content
