#pragma once
// The look of every screen: colours, the type scale, and the styles of panels and buttons, read
// from content/theme.json. Screens take every colour and size of their texts, panels and buttons
// from here (through SceneBuilder's Label, Button, Window, ... or Style* below), never their own.
//
// The shipped file may be edited by hand: a missing or bad theme is logged with the file and
// field and the built-in look (the members' defaults below, the same as the shipped file) is used.
//
// Sizes are canvas units of the 1920 x 1080 reference canvas (SceneBuilder::Canvas): a 1280 x 720
// window shows them at 2/3, a phone held upright (450 x 800) at about 0.42, so the smallest text
// (small, 31) stays 12 pixels tall there (and on a 390 x 844 phone) and the body 14 pixels on a
// 720-pixel-high screen.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {
class Image;
class Log;
class Rendering;
class Selectable;
class Text;
}  // namespace Engine

namespace Quillomb::Content {

/// The four sizes of text: window titles, headings (and a window's title when it is one of
/// many), running text and buttons, and small print (captions, hints, counters).
enum class TextRole { Title, Heading, Body, Small };

/// The colour a text takes from the theme.
enum class TextTone {
    /// Running text on panels.
    Normal,
    /// Secondary text: descriptions, captions.
    Muted,
    /// Titles and headings.
    Heading,
    /// Amounts of coins.
    Coins,
    /// Amounts of XP and levels.
    Xp,
    /// Something gained or ready.
    Good,
    /// A loss, a warning, a time running out.
    Bad
};

/// The kinds of panel.
enum class PanelKind {
    /// The full-screen dim behind a window.
    Backdrop,
    /// A window's own frame.
    Window,
    /// A row or card inside a window (a shop row, a family card).
    Card,
    /// The backing of HUD counters and hints over the world.
    HudBacking
};

/// The kinds of button.
enum class ButtonKind {
    /// The one action a window is about (Play, Buy, Accept).
    Primary,
    /// Every other button.
    Secondary,
    /// Close, Back, Cancel.
    Close,
    /// A round button that shows only an icon (arrows, the HUD's buttons).
    Icon
};

struct ThemeColours {
    Engine::Color text{0.96f, 0.95f, 0.90f, 1};
    Engine::Color textMuted{0.78f, 0.80f, 0.74f, 1};
    Engine::Color heading{1.00f, 0.86f, 0.45f, 1};
    Engine::Color coins{1.00f, 0.83f, 0.20f, 1};
    Engine::Color xp{0.55f, 0.85f, 1.00f, 1};
    Engine::Color good{0.45f, 0.88f, 0.42f, 1};
    Engine::Color bad{1.00f, 0.45f, 0.38f, 1};
    /// Bars: the empty part, health, energy, progress.
    Engine::Color barTrack{0.05f, 0.07f, 0.05f, 0.75f};
    Engine::Color health{0.90f, 0.25f, 0.22f, 1};
    Engine::Color energy{1.00f, 0.80f, 0.20f, 1};
    Engine::Color progress{0.40f, 0.78f, 0.35f, 1};
    /// Plain icons on panels (white pictures take it as their tint).
    Engine::Color icon{0.96f, 0.95f, 0.90f, 1};
    /// A text input's field and its text.
    Engine::Color input{0.92f, 0.92f, 0.87f, 1};
    Engine::Color inputText{0.10f, 0.10f, 0.10f, 1};
    /// The sexes' marks and choices.
    Engine::Color male{0.55f, 0.75f, 1.00f, 1};
    Engine::Color female{1.00f, 0.60f, 0.75f, 1};
    /// The tutorial's speech bubble and its text.
    Engine::Color bubble{1.00f, 0.96f, 0.80f, 0.95f};
    Engine::Color bubbleText{0.15f, 0.12f, 0.05f, 1};
    /// The on-screen touch controls (white, see-through).
    Engine::Color touch{1, 1, 1, 0.25f};
    /// The map: its ground around the picture and its marks.
    Engine::Color mapBackground{0.05f, 0.08f, 0.12f, 1};
    Engine::Color mapPlayer{0.20f, 0.60f, 1.00f, 1};
    Engine::Color mapAnimal{0.90f, 0.25f, 0.20f, 1};
    Engine::Color mapFamily{0.30f, 0.85f, 0.40f, 1};
    /// Behind a rendered animal (the customization preview, portraits).
    Engine::Color preview{0.20f, 0.27f, 0.22f, 1};
    /// The food counter's icon.
    Engine::Color food{0.85f, 0.55f, 0.35f, 1};
    bool operator==(const ThemeColours&) const = default;
};

struct TypeScale {
    int title = 72;
    int heading = 50;
    int body = 36;
    int small = 31;
    int Size(TextRole role) const;
    bool operator==(const TypeScale&) const = default;
};

struct PanelStyle {
    /// A sliced sprite of the sprites bundle; empty for a flat rectangle.
    std::string sprite;
    Engine::Color color = Engine::Color::white();
    /// Canvas units between the panel's edge and what it holds.
    float padding = 0;
    bool operator==(const PanelStyle&) const = default;
};

struct ButtonStyle {
    std::string sprite = "uiButton";
    /// The panel in each state.
    Engine::Color normal{0.22f, 0.36f, 0.24f, 1};
    Engine::Color hover{0.29f, 0.46f, 0.31f, 1};
    Engine::Color pressed{0.15f, 0.25f, 0.16f, 1};
    Engine::Color disabled{0.24f, 0.25f, 0.24f, 0.85f};
    /// The label and icon: their colour, how far they turn toward `textHover` while hovered,
    /// their colour factor while pressed, and while disabled (after turning grey).
    Engine::Color text{0.96f, 0.95f, 0.90f, 1};
    Engine::Color textHover{1, 1, 1, 0.5f};
    Engine::Color textPressed{0.85f, 0.85f, 0.85f, 1};
    Engine::Color textDisabled{0.62f, 0.62f, 0.62f, 0.75f};
    /// Canvas units the label and icon sink while the button is held down.
    float pressedOffset = 4;
    TextRole textRole = TextRole::Body;
    bool operator==(const ButtonStyle&) const = default;
};

/// A sprite of the bundle that is drawn sliced, and its border (sprite pixels from each side).
struct SliceSprite {
    std::string sprite;
    float border = 0;
    bool operator==(const SliceSprite&) const = default;
};

struct UiTheme {
    ThemeColours colours;
    TypeScale type;
    PanelStyle backdrop{"", {0, 0, 0, 0.6f}, 0};
    PanelStyle window{"uiPanel", {0.10f, 0.13f, 0.10f, 0.97f}, 40};
    PanelStyle card{"uiCard", {0.17f, 0.22f, 0.17f, 0.95f}, 20};
    PanelStyle hudBacking{"uiCard", {0.05f, 0.07f, 0.05f, 0.55f}, 12};
    ButtonStyle primary{"uiButton",
                        {0.85f, 0.58f, 0.16f, 1},
                        {0.95f, 0.68f, 0.24f, 1},
                        {0.66f, 0.43f, 0.10f, 1},
                        {0.30f, 0.29f, 0.27f, 0.85f},
                        {1, 0.98f, 0.92f, 1},
                        {1, 1, 1, 0.5f},
                        {0.85f, 0.85f, 0.85f, 1},
                        {0.62f, 0.62f, 0.62f, 0.75f},
                        4,
                        TextRole::Body};
    ButtonStyle secondary;
    ButtonStyle close{"uiButton",
                      {0.36f, 0.22f, 0.20f, 1},
                      {0.46f, 0.29f, 0.26f, 1},
                      {0.25f, 0.15f, 0.14f, 1},
                      {0.25f, 0.24f, 0.24f, 0.85f},
                      {0.96f, 0.95f, 0.90f, 1},
                      {1, 1, 1, 0.5f},
                      {0.85f, 0.85f, 0.85f, 1},
                      {0.62f, 0.62f, 0.62f, 0.75f},
                      4,
                      TextRole::Body};
    ButtonStyle icon{"uiRound",
                     {0.12f, 0.17f, 0.12f, 0.85f},
                     {0.20f, 0.28f, 0.20f, 0.9f},
                     {0.08f, 0.11f, 0.08f, 0.9f},
                     {0.20f, 0.20f, 0.20f, 0.6f},
                     {0.96f, 0.95f, 0.90f, 1},
                     {1, 1, 1, 0.5f},
                     {0.85f, 0.85f, 0.85f, 1},
                     {0.62f, 0.62f, 0.62f, 0.75f},
                     3,
                     TextRole::Small};
    /// An icon beside a button's text: its side as a fraction of the button's height.
    float buttonIconScale = 0.62f;
    /// Canvas units per border pixel of the sliced sprites (Image::borderScale).
    float borderScale = 1;
    /// The sliced sprites and their borders.
    std::vector<SliceSprite> slices{
        {"uiPanel", 32}, {"uiCard", 20}, {"uiButton", 24}, {"uiRound", 31}};

    const ButtonStyle& Button(ButtonKind kind) const;
    const PanelStyle& Panel(PanelKind kind) const;
    Engine::Color Tone(TextTone tone) const;
    bool operator==(const UiTheme&) const = default;
};

/// The theme in `text` (the JSON of `file`); throws ContentError naming the file and field for
/// a fault: every field is required, unknown fields are faults.
UiTheme ReadUiTheme(const std::string& text, const std::string& file);

/// The theme of `contentDir`/theme.json; a missing or bad file is logged as an error (naming
/// the file and field) and gives the built-in theme.
UiTheme LoadUiTheme(const std::filesystem::path& contentDir, Engine::Log& log);

/// Gives the theme's sliced sprites their borders in the render service (those the bundle
/// has; a missing one is logged as a warning and its panels draw flat).
void ApplyThemeSprites(const UiTheme& theme, Engine::Rendering& rendering, Engine::Log& log);

/// Dresses an existing graphic or control in a style: the image's sprite, slicing and colour;
/// the button's look (panel per state, its label and icon) and its label's size and colour.
void StylePanel(const UiTheme& theme, Engine::Image& image, PanelKind kind);
void StyleButton(const UiTheme& theme, Engine::Selectable& button, ButtonKind kind);
void StyleText(const UiTheme& theme, Engine::Text& text, TextRole role,
               TextTone tone = TextTone::Normal);

}  // namespace Quillomb::Content
