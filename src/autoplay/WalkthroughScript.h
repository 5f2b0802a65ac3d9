#pragma once
// The walkthrough language: a plain text script of steps, one a line, that plays the game
// through its window like a person (see WalkthroughDriver). Blank lines and everything after a
// `#` outside quotes are ignored. Texts are in double quotes (\" and \\ escape); points are
// fractions of the window from its upper left corner (0 0) to its lower right (1 1), so a
// script works at any window size; seconds are written `2 s` or `2.5s`.
//
//   wait 30 frames                     go on after 30 frames
//   wait 2 s                           after 2 game seconds (they stop while the game pauses)
//   wait until CONDITION [within N s]  until CONDITION holds; fails after N real seconds (10)
//   expect CONDITION                   fails unless CONDITION holds now
//   click "Play"                       mouse click on the visible text (current language);
//                                      a text another window covers is not clicked through it
//   click path Canvas/HUD/PauseButton  mouse click on the middle of that UI element
//   click 0.5 0.5                      mouse click at a point
//   tap "Play" | tap path P | tap X Y  the same with a finger
//   hold KEY[+KEY...] N s              holds the keys for N real seconds
//   hold KEY[+KEY...] until CONDITION [within N s]
//                                      holds the keys until CONDITION holds, then lets them go;
//                                      fails after N real seconds (10)
//   steer KEY[+KEY...] toward KIND [attack] until CONDITION [within N s]
//                                      steers by the keys as a person watching the screen does:
//                                      holds KEYS (w, w+shift, ...) and, looking every 0.25 s,
//                                      turns toward the nearest KIND (hare, fox, wolf, boar,
//                                      goat, tree, carcass, coin)
//                                      when it is more than 10 degrees to a side of where the
//                                      animal faces: holds d (right) or a (left) about as long as
//                                      the turn takes at 180 degrees a second, at most until the
//                                      next look; with attack it also presses j (at most every
//                                      0.35 s) while that thing is within 2 m and 30 degrees
//                                      ahead. Lets every key go once CONDITION holds; fails
//                                      after N real seconds (60). With a pad's control among
//                                      KEYS (pad.lstick.up, pad.lstick.up+pad.rt) it turns with
//                                      the left stick (pad.lstick.right, .left) and bites with
//                                      pad.x instead
//   press KEY[+KEY...]                 presses and releases the keys (with a pad's control
//                                      among them: down in one frame, up in the next)
//   connect pad                        plugs in a gamepad (an SDL virtual game controller: its
//                                      buttons and sticks reach the game as the window's own
//                                      controller events); it stays plugged in across restart
//   disconnect pad                     unplugs it
//   drag X Y to X Y [for N s]          a finger pressed at the first point, moved to the second
//                                      and held there until N real seconds passed (0.5), lifted
//   type "text"                        types the text (into the focused input field)
//   resize W H                         resizes the window to W x H window points
//   language CODE                      makes CODE the current language
//   screenshot NAME.png                writes what the window shows to the output folder
//   remember VALUE as NAME             keeps what VALUE is now under NAME for later conditions
//                                      (`remember coins as before`, then `expect coins = before
//                                      + 40`); a NAME kept again is overwritten. Names are kept
//                                      across `restart`
//   restart                            quits the game as a person closing its window does (every
//                                      component's quit handling runs, so the game saves as on
//                                      quit, and the settings are written), then starts it again
//                                      on the same data folder and seed, in a window of the size
//                                      the last one had, at the first scene; the script goes on
//                                      with the new game (kills and deaths keep counting, the
//                                      wall clock goes on from where it was; frame counts the
//                                      new game's frames from 1)
//   autoplay [reckless] [family] until CONDITION [within N s]
//                                      hands the controls to the scripted player of `sim`
//                                      (AutoPlayer: it plays through the Input service and the
//                                      UI's buttons) until CONDITION holds, then takes them back
//                                      with every key and button released; fails after N game
//                                      seconds (300). A reckless player seeks fights and
//                                      takes no health packs. It walks up to carcasses but leaves
//                                      their food buttons to the script; it plays a quest the
//                                      script took (QuestPlayer) and closes the level-up and quest
//                                      windows, but takes no quest. With family, while the player
//                                      has no mate it walks to a mate candidate and presses "Make
//                                      family" once that has been shown for a second
//                                      (FamilyPlayer; the family screen is left to the script).
//
// A click or tap of a text that is not on screen fails at once (it does not wait): a text
// that comes later (a dialog, a window opening) is waited for with `wait until text "T"`.
//
// Keys: w a s d up down left right space shift rshift ctrl rctrl j f h escape return backspace,
// the other letters and the digits (e, m, 1, ...), tab. With `press` and `hold` also the
// gamepad's: pad.a pad.b pad.x pad.y pad.start, the triggers pad.lt pad.rt, the d-pad pad.up
// pad.down pad.left pad.right, and the sticks at full deflection pad.lstick.up, .down, .left,
// .right and the same for pad.rstick (`hold pad.lstick.up+pad.rt 3 s` runs forward sprinting).
// Conditions:
//   text "T"            a text T is visible (drawn on screen with any opacity; rich-text tags
//                       and the ends' spaces do not count)
//   text containing "T" a visible text contains T
//   no text "T"         no visible text T (also: no text containing "T")
//   text of PATH "T"    the text the element at PATH shows is T: the visible texts (as for
//                       `text "T"`) on that element and under it, in drawing order, joined by
//                       one space; fails when the element is not there or not shown
//   text of PATH containing "T"
//                       the text the element at PATH shows contains T
//   active PATH         the object at PATH is active in the hierarchy (inactive PATH: it is not,
//                       or there is none)
//   scene NAME          NAME is the active scene
//   no text outside     every text drawn lies inside the window (its glyphs, not its rectangle);
//                       a text on an element parked wholly off screen is not seen, not outside
//   no overlapping buttons
//                       no two buttons a person could press now overlap (see LayoutCheck.h)
//   no text smaller than N px
//                       every text a person can see (drawn, at least partly inside the window,
//                       not under another window) is at least N screen pixels tall (its font
//                       size on screen)
//   VALUE OP VALUE      compares two values; OP is one of = != < <= > >=. A VALUE is a number, a
//                       query (below), a NAME kept by `remember`, or `count PATH` (how many
//                       objects PATH names, shown or not) or `count active PATH` (how many of
//                       them are active in the hierarchy), and may add and take away more of
//                       these with + and - (spaces around them): `coins = before + 40`,
//                       `count active Canvas/Rows/Row[1]/Pip(Clone)/Filled >= 2`.
//   QUERY               a value of the game: coins, food, level, xp, skillpoints, health,
//                       maxhealth, energy, maxenergy, score, kills and deaths (since the
//                       walkthrough began), paused (1 while time stands still, else 0),
//                       distance (metres on the ground from where this play's animal started),
//                       frame (frames of this run of the game), invincible and
//                       infiniteenergy (1 while that bonus is on, else 0), family (the
//                       consort and babies the player has),
//                       consortdistance (metres on the ground from the player to its consort),
//                       harekills and foxkills (kills of that kind since the walkthrough
//                       began), haredistance, foxdistance, treedistance, carcassdistance
//                       (metres on the ground to the nearest live hare, live fox, tree trunk or
//                       carcass), hostiledistance (metres on the ground to the nearest live
//                       hostile animal, 1000000 while none is out), harebearing, foxbearing,
//                       treebearing, carcassbearing (degrees from where the animal faces to it,
//                       -180..180, positive to the right), harehealth and foxhealth (the nearest
//                       live one's health), the same four for wolf, boar and goat (wolfkills,
//                       wolfdistance, wolfbearing, wolfhealth, ...), windup (1 while a hostile
//                       animal winds up for a bite, else 0), cameradistance (metres from the point
//                       the camera looks at to the camera), camerapulled (1 while the ground
//                       between them holds the camera nearer than its free distance, else 0),
//                       cameracrown (1 while the camera fades a tree's crown standing in its way,
//                       else 0), camerafaded (how many renderers the camera draws faded now),
//                       cameraclear (1 while nothing solid that the camera does not fade lies
//                       on the line from the camera to the point above the animal it looks
//                       at, else 0),
//                       cameraorbit (degrees the camera
//                       is turned about the player from behind it, positive clockwise from
//                       above),
//                       swimming (1 while the player's animal swims, else 0),
//                       knocked (props knocked over at least once in this play), propmoved
//                       (metres on the ground the farthest-moved prop lies from where it was
//                       placed), robotmoved (metres on the ground the robot lies from where it
//                       stood when the play began),
//                       quality (the quality level: 0 the lowest), volume (the master volume,
//                       0 with sound off, else 1), textscale (the factor every text is drawn
//                       at: 1, or 1.2 with large text), marks (the animals' marks drawn now)
//                       and safemarks (those of them in the red-green safe palette);
//                       textsoutside, overlappingbuttons and textsunder12px (how many
//                       problems the layout checks of the `expect no ...` lines find now)
// An object path names objects from a root object down, by name, joined with `/`. Of several
// objects of one name under one parent, NAME[N] is the N-th (counted from 1 in drawing order,
// which is their order among their siblings; roots in the order they were made):
// `Canvas/ShopScreen/ShopWindow/Rows/UpgradeRow(Clone)[2]/Indicators/UpgradePip(Clone)[3]`.
// A name without an index is any of them: the path names the first object that has the whole
// path (for click path, active, text of) or every such object (for count).

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/window/SdlPads.h"

namespace Quillomb::Autoplay {

/// Where a click or tap lands.
struct Target {
    enum class Kind { Text, Path, Point };
    Kind kind = Kind::Point;
    /// The visible text or the object path.
    std::string name;
    /// A point, fractions of the window from its upper left.
    Engine::Vector2 point;
};

/// One part of an object path: a name and, when written `NAME[N]`, which of the objects of
/// that name under one parent (from 1; 0: any of them).
struct PathPart {
    std::string name;
    int index = 0;
};

/// Splits an object path into its parts; nullopt with `error` (and, when given, the offset in
/// `path` of what is wrong) for an empty name or a bad index.
std::optional<std::vector<PathPart>> SplitObjectPath(std::string_view path, std::string& error,
                                                     std::size_t* errorAt = nullptr);

/// A value of a condition or of `remember`: terms added up, each with its sign.
struct ValueExpr {
    struct Term {
        enum class Kind { Number, Query, Remembered, Count, CountActive };
        Kind kind = Kind::Number;
        /// -1 when taken away.
        int sign = 1;
        double number = 0;
        /// The query, the remembered name or the object path.
        std::string name;
    };
    std::vector<Term> terms;
    /// As written, for reports ("before + 40").
    std::string text;
};

struct Condition {
    enum class Kind {
        Text,
        TextContaining,
        NoText,
        NoTextContaining,
        TextOf,
        TextOfContaining,
        Active,
        Inactive,
        Scene,
        Value,
        NoTextOutside,
        NoOverlappingButtons,
        NoTextSmallerThan
    };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    Kind kind = Kind::Text;
    /// The text, path or scene name.
    std::string name;
    /// TextOf's text.
    std::string text;
    /// NoTextSmallerThan's least height in screen pixels.
    double pixels = 0;
    /// Value: left OP right.
    Op op = Op::Eq;
    ValueExpr left, right;
};

struct Step {
    enum class Kind {
        WaitFrames,
        WaitSeconds,
        WaitUntil,
        Expect,
        Click,
        Tap,
        Hold,
        HoldUntil,
        Steer,
        Press,
        Drag,
        Type,
        Resize,
        Language,
        Screenshot,
        Autoplay,
        Remember,
        Restart,
        ConnectPad,
        DisconnectPad
    };
    Kind kind = Kind::WaitFrames;
    /// The line as written (without its comment), for reports.
    std::string source;
    int line = 0;
    int frames = 0;
    /// WaitSeconds, WaitUntil's and Autoplay's limit, Hold, Drag.
    double seconds = 0;
    /// Autoplay: fight whatever comes.
    bool reckless = false;
    /// Autoplay: seek a mate too (FamilyPlayer, without the family screen).
    bool family = false;
    /// Steer: press the attack key when the thing is within reach ahead.
    bool attack = false;
    Condition condition;
    Target target;
    /// Drag: the second point.
    Engine::Vector2 to;
    std::vector<Engine::Key> keys;
    /// Hold's and Press's gamepad controls.
    std::vector<Engine::PadControl> pads;
    /// Type's text, Language's code, Screenshot's file name, what Steer steers toward, the name
    /// Remember keeps its value under.
    std::string text;
    /// What Remember keeps.
    ValueExpr value;
    int width = 0, height = 0;
};

struct ParseError {
    int line = 0;
    int column = 0;
    std::string message;
};

/// The steps of `script`, or the first error (line and column count from 1).
std::variant<std::vector<Step>, ParseError> ParseWalkthrough(std::string_view script);

/// The query names a Value condition knows.
const std::vector<std::string>& QueryNames();

/// A key by its script name ("w", "shift", ...); nullopt for an unknown name.
std::optional<Engine::Key> KeyByName(std::string_view name);
/// A gamepad control by its script name ("pad.a", "pad.lstick.up", ...); nullopt for another.
std::optional<Engine::PadControl> PadControlByName(std::string_view name);

}  // namespace Quillomb::Autoplay
