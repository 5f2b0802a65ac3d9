/*
 * Gives walkthrough scripts to the parser as plain text and reads back either a list of steps or
 * one error with its position; no world is built and no step is run. Tests of valid scripts go
 * through a helper that unwraps the list, while the table of mistakes calls the parser itself to
 * get at the error. Two further tests cover the splitting of object paths and the removal of rich
 * text tags.
 */
#include <gtest/gtest.h>

#include <variant>

#include "autoplay/ScreenReader.h"
#include "autoplay/WalkthroughScript.h"

namespace {

using Quillomb::Autoplay::Condition;
using Quillomb::Autoplay::ParseError;
using Quillomb::Autoplay::ParseWalkthrough;
using Quillomb::Autoplay::Step;
using Quillomb::Autoplay::Target;
using Quillomb::Autoplay::ValueExpr;

// A script that does not parse is recorded as a failure with its position and comes back as an
// empty list. Callers therefore assert the number of steps before they index into it.
std::vector<Step> Steps(const std::string& script) {
    auto parsed = ParseWalkthrough(script);
    if (const auto* e = std::get_if<ParseError>(&parsed)) {
        ADD_FAILURE() << "line " << e->line << ":" << e->column << ": " << e->message;
        return {};
    }
    return std::get<std::vector<Step>>(parsed);
}

// The word `family` has two roles, told apart by where it stands: right after `autoplay` it sets a
// flag on the step, and in a comparison it is a value asked of the game.
TEST(WalkthroughScript, AutoplayTakesItsFamilyWordAndTheFamilyValues) {
    const auto steps = Steps(
        "autoplay family until text \"Make family\" within 60 s\n"
        "expect consortdistance < family\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].family);
    EXPECT_FALSE(steps[0].reckless);
    EXPECT_DOUBLE_EQ(steps[0].seconds, 60);
    // A side of a comparison keeps its wording in `text` beside the parsed `terms`.
    EXPECT_EQ(steps[1].condition.left.text, "consortdistance");
    EXPECT_EQ(steps[1].condition.right.terms.at(0).kind, ValueExpr::Term::Kind::Query);
    EXPECT_EQ(steps[1].condition.right.terms.at(0).name, "family");
}

TEST(WalkthroughScript, StepsKeepTheirLinesAndValues) {
    const auto steps = Steps(
        "# a comment\n"
        "\n"
        "click \"Play\"   # the menu's button\n"
        "tap path Canvas/HUD/PauseButton\n"
        "click 0.25 1\n"
        "hold w+shift 2.5s\n"
        "drag 0.1 0.9 to 0.1 0.7 for 2 s\n"
        "wait until health >= maxhealth within 4 s\n"
        "autoplay reckless until deaths > 0\n"
        "type \"say \\\"hi\\\" # not a comment\"\n"
        "expect no text containing \"Game\"\n"
        "resize 450 780\n");
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].line, 3);
    // The source is kept without the trailing comment and the spaces before it.
    EXPECT_EQ(steps[0].source, "click \"Play\"");
    EXPECT_EQ(steps[0].target.kind, Target::Kind::Text);
    EXPECT_EQ(steps[0].target.name, "Play");
    EXPECT_EQ(steps[1].kind, Step::Kind::Tap);
    EXPECT_EQ(steps[1].target.kind, Target::Kind::Path);
    EXPECT_EQ(steps[1].target.name, "Canvas/HUD/PauseButton");
    // Two bare numbers make the target a point, in fractions from 0 to 1. The end value 1 is
    // allowed, whereas 1.5 is refused in the table of mistakes below.
    EXPECT_FLOAT_EQ(steps[2].target.point.x, 0.25f);
    EXPECT_FLOAT_EQ(steps[2].target.point.y, 1.0f);
    ASSERT_EQ(steps[3].keys.size(), 2u);
    // Keys keep the order of the script, and a plain `shift` means the left one.
    EXPECT_EQ(steps[3].keys[1], Engine::Key::LeftShift);
    EXPECT_DOUBLE_EQ(steps[3].seconds, 2.5);
    EXPECT_FLOAT_EQ(steps[4].to.y, 0.7f);
    EXPECT_DOUBLE_EQ(steps[4].seconds, 2);
    EXPECT_EQ(steps[5].condition.kind, Condition::Kind::Value);
    EXPECT_EQ(steps[5].condition.op, Condition::Op::Ge);
    EXPECT_EQ(steps[5].condition.right.terms.at(0).name, "maxhealth");
    EXPECT_DOUBLE_EQ(steps[5].seconds, 4);
    EXPECT_TRUE(steps[6].reckless);
    EXPECT_FALSE(steps[6].family);
    // Without `within`, autoplay gets 300 s. The default depends on the step: the next test
    // expects 10 s for `hold ... until` and 60 s for `steer`.
    EXPECT_DOUBLE_EQ(steps[6].seconds, 300);
    // Inside quotes a # belongs to the text and \" stands for a quote; elsewhere a # starts a
    // comment.
    EXPECT_EQ(steps[7].text, "say \"hi\" # not a comment");
    EXPECT_EQ(steps[8].condition.kind, Condition::Kind::NoTextContaining);
    EXPECT_EQ(steps[9].width, 450);
}

TEST(WalkthroughScript, HoldUntilAndSteerTakeTheirKeysKindAndCondition) {
    const auto steps = Steps(
        "hold d until treebearing < -170\n"
        "steer w+shift toward fox attack until foxkills >= 1 within 90 s\n"
        "steer w toward carcass until text \"Take\"\n"
        "expect camerapulled = 1\n");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, Step::Kind::HoldUntil);
    ASSERT_EQ(steps[0].keys.size(), 1u);
    EXPECT_EQ(steps[0].keys[0], Engine::Key::D);
    EXPECT_EQ(steps[0].condition.left.terms.at(0).name, "treebearing");
    // A minus at the start of a value belongs to the number: the term is -170 with sign 1, not 170
    // taken away.
    EXPECT_DOUBLE_EQ(steps[0].condition.right.terms.at(0).number, -170);
    EXPECT_EQ(steps[0].condition.right.terms.at(0).sign, 1);
    EXPECT_DOUBLE_EQ(steps[0].seconds, 10);
    EXPECT_EQ(steps[1].kind, Step::Kind::Steer);
    EXPECT_EQ(steps[1].keys.size(), 2u);
    // The word after `toward` is kept as plain text, and `attack` becomes a flag, so both steer
    // steps have the same shape.
    EXPECT_EQ(steps[1].text, "fox");
    EXPECT_TRUE(steps[1].attack);
    EXPECT_EQ(steps[1].condition.left.text, "foxkills");
    EXPECT_DOUBLE_EQ(steps[1].seconds, 90);
    EXPECT_FALSE(steps[2].attack);
    EXPECT_EQ(steps[2].text, "carcass");
    EXPECT_EQ(steps[2].condition.kind, Condition::Kind::Text);
    EXPECT_DOUBLE_EQ(steps[2].seconds, 60);
}

TEST(WalkthroughScript, PadControlsGoWithKeysAndThePadIsPluggedInAndOut) {
    // Keys and pad controls are joined by the same + but end up in two lists, each in script
    // order. A step may fill only one of them: `press pad.a` leaves the keys empty.
    const auto steps = Steps(
        "connect pad\n"
        "press pad.a\n"
        "hold pad.lstick.up+pad.rt+shift 2 s\n"
        "steer pad.lstick.up toward hare attack until harekills >= 1\n"
        "press e+pad.rstick.left\n"
        "disconnect pad\n");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, Step::Kind::ConnectPad);
    EXPECT_EQ(steps[1].pads, std::vector<Engine::PadControl>{Engine::PadControl::A});
    EXPECT_TRUE(steps[1].keys.empty());
    EXPECT_EQ(steps[2].pads, (std::vector<Engine::PadControl>{Engine::PadControl::LeftStickUp,
                                                              Engine::PadControl::RightTrigger}));
    // `shift` is written after two pad controls and still lands among the keys.
    EXPECT_EQ(steps[2].keys, std::vector<Engine::Key>{Engine::Key::LeftShift});
    EXPECT_EQ(steps[3].kind, Step::Kind::Steer);
    EXPECT_EQ(steps[3].pads.size(), 1u);
    EXPECT_EQ(steps[4].keys, std::vector<Engine::Key>{Engine::Key::E});
    EXPECT_EQ(steps[4].pads, std::vector<Engine::PadControl>{Engine::PadControl::RightStickLeft});
    EXPECT_EQ(steps[5].kind, Step::Kind::DisconnectPad);
}

TEST(WalkthroughScript, RestartRememberCountAndTextOfTakeTheirParts) {
    const auto steps = Steps(
        "remember coins - 3 as before\n"
        "restart\n"
        "expect coins = before + 40 -2\n"
        "expect count Canvas/Shop/Row[2]/UpgradePip(Clone)[3] >= count active A/B - 1\n"
        "wait until text of Canvas/HUD/Name \"Mira\" within 2 s\n"
        "expect text of Canvas/HUD/Name containing \"Mi\"\n"
        "expect no text smaller than 12.5 px\n"
        "remember frame as before\n");
    ASSERT_EQ(steps.size(), 8u);
    using Term = ValueExpr::Term;
    EXPECT_EQ(steps[0].kind, Step::Kind::Remember);
    EXPECT_EQ(steps[0].text, "before");
    ASSERT_EQ(steps[0].value.terms.size(), 2u);
    // A minus with a space on both sides is an operator: the sign is -1 and the number stays 3.
    // With 10 coins the step would keep 10 - 3 = 7.
    EXPECT_EQ(steps[0].value.terms[1].sign, -1);
    EXPECT_DOUBLE_EQ(steps[0].value.terms[1].number, 3);
    EXPECT_EQ(steps[1].kind, Step::Kind::Restart);
    const Condition& sum = steps[2].condition;
    // The wording is kept as written, uneven spacing included.
    EXPECT_EQ(sum.right.text, "before + 40 -2");
    ASSERT_EQ(sum.right.terms.size(), 3u);
    // An earlier remember step makes `before` a known name, and the restart in between does not
    // take it away.
    EXPECT_EQ(sum.right.terms[0].kind, Term::Kind::Remembered);
    EXPECT_EQ(sum.right.terms[1].sign, 1);
    // "-2" right after a value takes 2 away.
    EXPECT_EQ(sum.right.terms[2].sign, 1);
    EXPECT_DOUBLE_EQ(sum.right.terms[2].number, -2);
    const Condition& count = steps[3].condition;
    EXPECT_EQ(count.left.terms.at(0).kind, Term::Kind::Count);
    // The path is stored whole, indices included, and "(Clone)" is part of the object's name; only
    // square brackets hold an index.
    EXPECT_EQ(count.left.terms.at(0).name, "Canvas/Shop/Row[2]/UpgradePip(Clone)[3]");
    EXPECT_EQ(count.right.terms.at(0).kind, Term::Kind::CountActive);
    EXPECT_EQ(count.right.terms.at(0).name, "A/B");
    EXPECT_EQ(count.right.terms.at(1).sign, -1);
    EXPECT_EQ(steps[4].condition.kind, Condition::Kind::TextOf);
    // For these conditions `name` holds the path and `text` the words looked for there.
    EXPECT_EQ(steps[4].condition.name, "Canvas/HUD/Name");
    EXPECT_EQ(steps[4].condition.text, "Mira");
    EXPECT_DOUBLE_EQ(steps[4].seconds, 2);
    EXPECT_EQ(steps[5].condition.kind, Condition::Kind::TextOfContaining);
    EXPECT_EQ(steps[6].condition.kind, Condition::Kind::NoTextSmallerThan);
    // The limit may be a fraction of a pixel.
    EXPECT_DOUBLE_EQ(steps[6].condition.pixels, 12.5);
    // A name may be kept again.
    EXPECT_EQ(steps[7].text, "before");
}

// The result is empty for a malformed path; `error` then says why, and the optional last argument
// receives the position of the mistake.
TEST(WalkthroughScript, ObjectPathsSplitIntoNamesAndIndices) {
    std::string error;
    const auto parts =
        Quillomb::Autoplay::SplitObjectPath("Canvas/Row[12]/UpgradePip(Clone)", error);
    ASSERT_TRUE(parts) << error;
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[1].name, "Row");
    EXPECT_EQ((*parts)[1].index, 12);
    EXPECT_EQ((*parts)[2].name, "UpgradePip(Clone)");
    // 0 means that no index was written, which is free for this because written indices count from
    // 1.
    EXPECT_EQ((*parts)[2].index, 0);
    for (const char* bad : {"", "A/", "/A", "A[1]x", "A[]", "A[-1]", "[1]"}) {
        // 99 is larger than the length of any of these paths, so the check below fails if the
        // position is never set. A position equal to the length is allowed, as a mistake may lie
        // just past the last character, such as the name missing after "A/".
        std::size_t at = 99;
        EXPECT_FALSE(Quillomb::Autoplay::SplitObjectPath(bad, error, &at)) << bad;
        EXPECT_LE(at, std::string(bad).size()) << bad;
    }
}

TEST(WalkthroughScript, MistakesNameTheirLineAndColumn) {
    struct Case {
        const char* script;
        int line, column;
        // Matching only a part leaves the rest of the wording free to change.
        const char* message;  // a part of the message
    } cases[] = {
        {"wait 3 frmes", 1, 8, "'frames' or 's'"},
        {"click \"Play\"\nclik \"Play\"", 2, 1, "unknown step 'clik'"},
        {"click \"Play", 1, 7, "closing quote"},
        {"click 1.5 0.5", 1, 7, "fraction"},
        {"hold w+shfit 1 s", 1, 8, "unknown key 'shfit'"},
        {"hold w", 1, 7, "seconds"},
        {"expect coins", 1, 13, "comparison"},
        {"expect coins ~ 3", 1, 14, "unexpected character"},
        {"expect gold = 3", 1, 8, "unknown condition 'gold'"},
        {"expect coins = lots", 1, 16, "unknown value 'lots'"},
        {"wait until text \"A\" within", 1, 27, "seconds"},
        {"screenshot ../x.png", 1, 12, "plain file name"},
        {"resize 0 10", 1, 8, "whole number"},
        {"press w extra", 1, 9, "unexpected 'extra'"},
        {"steer w toward bear until kills > 0", 1, 16, "not 'bear'"},
        {"steer w toward hare", 1, 20, "'until'"},
        {"hold w until", 1, 13, "condition"},
        {"# only a comment\n\n", 2, 1, "no steps"},
        {"restart now", 1, 9, "unexpected 'now'"},
        {"remember coins", 1, 15, "'as'"},
        {"remember coins as coins", 1, 19, "cannot name"},
        {"remember coins as count", 1, 19, "cannot name"},
        {"remember coins as 2x", 1, 19, "cannot name"},
        {"expect coins = before + 40", 1, 16, "unknown value 'before'"},
        {"expect coins = before\nremember coins as before", 1, 16, "remember"},
        {"remember coins as before\nexpect coins = before+40", 2, 16, "spaces around + and -"},
        {"expect coins = coins +", 1, 23, "expected a value"},
        {"expect count Canvas/Row[0] = 1", 1, 25, "counts from 1"},
        {"expect count Canvas/Row[x] = 1", 1, 24, "whole number"},
        {"expect count Canvas/Row[2 = 1", 1, 24, "whole number"},
        {"expect count = 1", 1, 14, "object path"},
        {"click path Canvas//Play", 1, 19, "a name between"},
        {"expect active Canvas/Row]", 1, 25, "without its '['"},
        {"expect text of Canvas/Name", 1, 27, "a text"},
        {"expect text of \"Name\" \"Mira\"", 1, 16, "without quotes"},
        {"expect text of Canvas/Name containing", 1, 38, "a text"},
        {"expect no text smaller than 12", 1, 31, "'px'"},
        {"expect no text smaller than 0 px", 1, 29, "above 0"},
        {"expect no text smaller 12 px", 1, 24, "'than'"},
        {"press pad.z", 1, 7, "unknown key 'pad.z'"},
        {"hold w+pad.lstick.north 1 s", 1, 8, "pad.lstick.up|down|left|right"},
        {"connect", 1, 8, "'pad'"},
        {"disconnect pad now", 1, 16, "unexpected 'now'"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseWalkthrough(c.script);
        const auto* e = std::get_if<ParseError>(&parsed);
        // Ends the test if a script is accepted, because there is then no error for the checks
        // below to read.
        ASSERT_NE(e, nullptr) << c.script;
        EXPECT_EQ(e->line, c.line) << c.script;
        EXPECT_EQ(e->column, c.column) << c.script << ": " << e->message;
        EXPECT_NE(e->message.find(c.message), std::string::npos) << c.script << ": " << e->message;
    }
}

TEST(WalkthroughScript, PlainTextDropsRichTextTagsAndTheEndsSpaces) {
    // The ends are trimmed once the tags are gone, while the space inside, before </b>, stays and
    // separates "at:" from "x".
    EXPECT_EQ(Quillomb::Autoplay::PlainText("  <b>File saved at: </b>x "), "File saved at: x");
    EXPECT_EQ(Quillomb::Autoplay::PlainText("<color=#FF0000>+1</color>"), "+1");
    // Angle brackets with a space after the < are not taken for a tag, so comparisons in a text
    // survive.
    EXPECT_EQ(Quillomb::Autoplay::PlainText("a < b > c"), "a < b > c");
}

}  // namespace
