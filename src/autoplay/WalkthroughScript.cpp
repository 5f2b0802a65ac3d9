/*
 * Turns the text of a walkthrough script into a list of steps, or into the first error with its
 * line and column. ParseWalkthrough cuts the script into lines, Lex splits a line into tokens, and
 * ParseStep reads those through a LineParser, calling the condition, value, target, key and path
 * parsers as the verb asks. These helpers report trouble by throwing a Failure, which
 * ParseWalkthrough returns as a ParseError. The set of remembered names is shared by the lines in
 * order, so a value can refer only to names kept on earlier lines. Keys, queries and paths are
 * checked by table or by form, not against a running game.
 */
#include "autoplay/WalkthroughScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/NumberText.h"

namespace Quillomb::Autoplay {

namespace {

// A piece of one line. For a String, `text` holds the content without quotes and with escapes
// resolved; for a Number, the digits as written, without a unit. `column` counts bytes from 1, so
// a tab is one column and a UTF-8 letter takes as many columns as it has bytes.
struct Token {
    enum class Kind { Word, String, Number };
    Kind kind = Kind::Word;
    std::string text;
    double number = 0;
    int column = 0;
};

// Thrown by Lex and the parsers below, and carries no line number, since they see one line at a
// time. ParseWalkthrough adds the number when it catches it, so code called from elsewhere must
// not let a Failure out.
struct Failure {
    int column;
    std::string message;
};

// Because '+', '-', '/' and '.' belong to words, `w+shift`, `-40`, `Canvas/HUD` and
// `pad.lstick.up` each come out as one token. The price is that `before+40` is one word too, which
// ParseTerm explains to the script's writer. Bytes from 0x80 up let UTF-8 names through, and the
// cast is needed because isalnum is undefined for negative values.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '+' ||
           c == '.' || c == '-' || c == '(' || c == ')' || c == ':' || c == '[' || c == ']' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Shares no character with IsWordChar, so `coins>=40` splits into `coins`, `>=` and `40` without
// spaces.
bool IsOpChar(char c) {
    return c == '=' || c == '!' || c == '<' || c == '>';
}

// Splits one line into tokens; the comment (a # outside quotes) ends it.
std::vector<Token> Lex(std::string_view line, std::string& source) {
    std::vector<Token> out;
    std::size_t i = 0;
    // Cleared first, so a line that throws leaves no text of an earlier line behind.
    source.clear();
    while (i < line.size()) {
        const char c = line[i];
        const int column = static_cast<int>(i) + 1;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Leaves `i` on the '#', which is how the code after the loop knows where to cut `source`.
        // A '#' inside quotes does not get here, because the branch below consumes the whole
        // quoted text.
        if (c == '#') break;
        if (c == '"') {
            Token t{Token::Kind::String, {}, 0, column};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash escapes just a quote or another backslash; before anything else it
                // stays in the text as written, so `\n` remains two characters. The length check
                // keeps a backslash at the end of the line from reading past it.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    t.text += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                t.text += line[i++];
            }
            // Points at the opening quote, since by now `i` is at the end of the line, which would
            // say nothing about where the text began.
            if (!closed) throw Failure{column, "the text has no closing quote"};
            out.push_back(std::move(t));
        } else if (IsOpChar(c)) {
            std::size_t j = i;
            // Takes the whole run, so `<=` is one token; a run that is no operator, such as `=<`,
            // is refused later by ParseCondition.
            while (j < line.size() && IsOpChar(line[j]))
                ++j;
            out.push_back({Token::Kind::Word, std::string(line.substr(i, j - i)), 0, column});
            i = j;
        } else if (IsWordChar(c)) {
            std::size_t j = i;
            while (j < line.size() && IsWordChar(line[j]))
                ++j;
            const std::string_view word = line.substr(i, j - i);
            double number = 0;
            const auto [end, ec] =
                Engine::FromChars(word.data(), word.data() + word.size(), number);
            // The finiteness check keeps an infinity or a NaN from becoming a Number, so the range
            // checks further down can rely on ordinary comparisons.
            const bool numeric = ec == std::errc() && end != word.data() && std::isfinite(number);
            if (numeric && end == word.data() + word.size()) {
                out.push_back({Token::Kind::Number, std::string(word), number, column});
            } else if (numeric && std::string_view(end, word.data() + word.size() - end) == "s") {
                // "2.5s": a number and its unit.
                const std::size_t n = static_cast<std::size_t>(end - word.data());
                // Split in two so that `2.5s` and `2.5 s` give the same tokens and Seconds needs
                // one rule. With the word at column 6, the number `2.5` keeps column 6 and `s`
                // gets 6 + 3 = 9. No other unit is split off: `12px` stays a single word, so
                // pixels need the space in `12 px`.
                out.push_back(
                    {Token::Kind::Number, std::string(word.substr(0, n)), number, column});
                out.push_back({Token::Kind::Word, "s", 0, column + static_cast<int>(n)});
            } else {
                out.push_back({Token::Kind::Word, std::string(word), 0, column});
            }
            i = j;
        } else {
            throw Failure{column, std::string("unexpected character '") + c + "'"};
        }
    }
    // The line as written, without the comment and the ends' spaces.
    std::size_t end = i < line.size() ? i : line.size();
    std::string_view kept = line.substr(0, end);
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back())))
        kept.remove_suffix(1);
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.front())))
        kept.remove_prefix(1);
    source = std::string(kept);
    return out;
}

// A cursor over the tokens of one line. The Take methods step forward only on a match, the Peek
// methods do not move it, and the rest either consume what they ask for or throw a Failure.
class LineParser {
  public:
    // `remembered` is held by reference and must outlive the parser, as names added on this line
    // have to reach the next one. `endColumn_` is one past the last character of the full line,
    // comment included: a line of 10 bytes reports a missing token at column 11.
    LineParser(std::vector<Token> tokens, int lineLength, std::set<std::string>& remembered)
        : remembered(remembered), tokens_(std::move(tokens)), endColumn_(lineLength + 1) {}

    /// The names `remember` kept on earlier lines.
    std::set<std::string>& remembered;

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    int Column() const { return AtEnd() ? endColumn_ : tokens_[pos_].column; }

    // Reports the next unread token. A check made after its token was consumed would point one too
    // far, so such callers save Column() first and throw a Failure themselves.
    [[noreturn]] void Fail(const std::string& message) const { throw Failure{Column(), message}; }

    // `what` completes the message "expected ... at the end of the line". The reference points
    // into `tokens_`, so it is good as long as the parser is.
    const Token& Next(const char* what) {
        if (AtEnd()) Fail(std::string("expected ") + what + " at the end of the line");
        return tokens_[pos_++];
    }
    // The kind is compared as well as the text, so a quoted "until" or "no" is content and is not
    // mistaken for a keyword.
    bool PeekWord(std::string_view w) const {
        return !AtEnd() && tokens_[pos_].kind == Token::Kind::Word && tokens_[pos_].text == w;
    }
    bool TakeWord(std::string_view w) {
        if (!PeekWord(w)) return false;
        ++pos_;
        return true;
    }
    void ExpectWord(std::string_view w) {
        if (!TakeWord(w)) Fail("expected '" + std::string(w) + "'");
    }
    // At the end of the line the kind check is skipped on purpose: Next then throws the message
    // that says the line ended too early. String and Number work the same way.
    std::string Word(const char* what) {
        if (!AtEnd() && tokens_[pos_].kind != Token::Kind::Word)
            Fail(std::string("expected ") + what);
        return Next(what).text;
    }
    std::string String(const char* what) {
        if (!AtEnd() && tokens_[pos_].kind != Token::Kind::String)
            Fail(std::string("expected ") + what + " in double quotes");
        return Next(what).text;
    }
    double Number(const char* what) {
        if (!AtEnd() && tokens_[pos_].kind != Token::Kind::Number)
            Fail(std::string("expected ") + what + " (a number)");
        return Next(what).number;
    }
    // Both ends count, so 0 and 1 are the window's edges. The column is taken before Number moves
    // on, so the error points at the bad fraction.
    double Fraction() {
        const int column = Column();
        const double v = Number("a fraction of the window");
        if (v < 0 || v > 1) throw Failure{column, "a point is a fraction of the window, 0 to 1"};
        return v;
    }
    Engine::Vector2 Point() {
        const double x = Fraction();
        const double y = Fraction();
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    // Needs the unit, written apart or attached, since Lex makes two tokens of both forms. Zero is
    // accepted.
    double Seconds() {
        const int column = Column();
        const double v = Number("a number of seconds");
        if (v < 0) throw Failure{column, "seconds cannot be negative"};
        ExpectWord("s");
        return v;
    }
    // The upper limit of 1e7 keeps the cast to int in range, and comparing with floor refuses
    // fractions such as 16.5.
    int Count(const char* what, int least) {
        const int column = Column();
        const double v = Number(what);
        if (v != std::floor(v) || v < least || v > 1e7)
            throw Failure{column, std::string(what) + " must be a whole number from " +
                                      std::to_string(least)};
        return static_cast<int>(v);
    }
    bool PeekKind(Token::Kind k) const { return !AtEnd() && tokens_[pos_].kind == k; }
    const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_]; }
    // Marks a start for Joined: ParseValue notes the position before its first term and later
    // joins what was taken since.
    std::size_t Position() const { return pos_; }
    /// The tokens from position `from` up to here, joined by single spaces, for reports.
    std::string Joined(std::size_t from) const {
        std::string out;
        for (std::size_t i = from; i < pos_ && i < tokens_.size(); ++i)
            out += (out.empty() ? "" : " ") + tokens_[i].text;
        return out;
    }
    // Called once a step is complete, so leftover words are an error instead of being dropped:
    // `click "Play" now` fails at `now`.
    void End() {
        if (!AtEnd()) Fail("unexpected '" + tokens_[pos_].text + "' after the step");
    }

  private:
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int endColumn_;
};

bool IsQuery(const std::string& name) {
    for (const std::string& q : QueryNames())
        if (q == name) return true;
    return false;
}

// An object path, checked: names joined by '/', each perhaps with an index [N].
std::string ParsePath(LineParser& p) {
    const int column = p.Column();
    if (p.PeekKind(Token::Kind::String)) p.Fail("expected an object path (without quotes)");
    // Without this check `active = 3` would take `=` as an object's name, because operators are
    // Word tokens too. Reading text[0] is fine here: only a String token can have empty text, and
    // the line above has refused those.
    if (const Token* t = p.Peek(); t && IsOpChar(t->text[0])) p.Fail("expected an object path");
    const std::string path = p.Word("an object path");
    std::string error;
    std::size_t at = 0;
    // The parts are thrown away, as a step stores the path as text; the call is made for its
    // check. Unquoted words have no escapes, so an offset in the path maps straight to the line: a
    // fault at offset 4 of a path at column 8 is reported at column 12.
    if (!SplitObjectPath(path, error, &at)) throw Failure{column + static_cast<int>(at), error};
    return path;
}

// Words that cannot name a remembered value: they start conditions or steps' parts.
bool IsReservedWord(const std::string& w) {
    static const char* const kWords[] = {"count", "active", "inactive", "text", "no",
                                         "scene", "within", "as",       "of",   "path"};
    for (const char* k : kWords)
        if (w == k) return true;
    return false;
}

// Narrower than what Lex calls a word: a name such as `a-b` or `x.1` is refused, so a kept name
// cannot be confused with a key combination, a path or a sum.
bool IsPlainName(const std::string& w) {
    if (w.empty() || !std::isalpha(static_cast<unsigned char>(w[0]))) return false;
    for (char c : w)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Builds the list for ParseTerm's error message from QueryNames, so a query added there shows up
// in the message by itself.
std::string ValueNames() {
    std::string list;
    for (const std::string& q : QueryNames())
        list += (list.empty() ? "" : " ") + q;
    return list;
}

// One term of a value: a number, a query, a remembered name or a count of objects.
ValueExpr::Term ParseTerm(LineParser& p, int sign) {
    ValueExpr::Term t;
    t.sign = sign;
    const int column = p.Column();
    if (p.PeekKind(Token::Kind::Number)) {
        t.kind = ValueExpr::Term::Kind::Number;
        t.number = p.Number("a value");
        return t;
    }
    // `count` has to be tried before the general word below, which would otherwise look it up as a
    // query or a remembered name. The optional `active` changes the kind and leaves the path's
    // syntax the same.
    if (p.TakeWord("count")) {
        t.kind = p.TakeWord("active") ? ValueExpr::Term::Kind::CountActive
                                      : ValueExpr::Term::Kind::Count;
        t.name = ParsePath(p);
        return t;
    }
    if (!p.PeekKind(Token::Kind::Word))
        p.Fail("expected a value (a number, a value's name, a remembered name or count PATH)");
    t.name = p.Word("a value");
    // Queries come before remembered names, but the order cannot hide a name: `remember` refuses
    // to keep a value under a query's name.
    if (IsQuery(t.name)) {
        t.kind = ValueExpr::Term::Kind::Query;
        return t;
    }
    if (p.remembered.count(t.name)) {
        t.kind = ValueExpr::Term::Kind::Remembered;
        return t;
    }
    // Catches sums written without spaces, such as `before+40`, which reach this point as one
    // word. The size check keeps a lone `+` or `-` from getting a hint about spaces.
    if (t.name.size() > 1 &&
        (t.name.find('+') != std::string::npos || t.name.find('-') != std::string::npos))
        throw Failure{column, "unknown value '" + t.name + "' (put spaces around + and -)"};
    throw Failure{column, "unknown value '" + t.name +
                              "' (a number, count PATH, a name kept by remember on an earlier "
                              "line, or one of: " +
                              ValueNames() + ")"};
}

// Terms joined by + and -.
ValueExpr ParseValue(LineParser& p) {
    // Signs sit on the terms, so there is no nesting and no precedence: `coins - before + 40`
    // becomes +coins, -before, +40. The loop stops at the first token that cannot continue the sum
    // and leaves it to the caller, for example a comparison, `as` or `within`.
    ValueExpr v;
    const std::size_t from = p.Position();
    v.terms.push_back(ParseTerm(p, 1));
    for (;;) {
        if (p.TakeWord("+")) {
            v.terms.push_back(ParseTerm(p, 1));
        } else if (p.TakeWord("-")) {
            v.terms.push_back(ParseTerm(p, -1));
        } else if (const Token* t = p.Peek();
                   t && t->kind == Token::Kind::Number && !t->text.empty() && t->text[0] == '-') {
            // "before -40": a negative number right after a value takes it away.
            ValueExpr::Term term;
            // The minus is already inside the number, so the term keeps its default kind Number
            // and sign 1 with the value -40. Setting the sign to -1 as well would add 40 instead.
            term.number = p.Number("a value");
            v.terms.push_back(term);
        } else {
            break;
        }
    }
    // Rebuilt from the tokens, so extra spaces in the script shrink to one in reports.
    v.text = p.Joined(from);
    return v;
}

Target ParseTarget(LineParser& p) {
    // The first token decides the kind: quotes mean a text, the word `path` an object path, a
    // number the first half of a point. An object path therefore needs its `path` keyword here.
    Target t;
    if (p.PeekKind(Token::Kind::String)) {
        t.kind = Target::Kind::Text;
        t.name = p.String("a text");
    } else if (p.TakeWord("path")) {
        t.kind = Target::Kind::Path;
        t.name = ParsePath(p);
    } else if (p.PeekKind(Token::Kind::Number)) {
        t.kind = Target::Kind::Point;
        t.point = p.Point();
    } else {
        p.Fail("expected a text in double quotes, 'path' and an object path, or a point X Y");
    }
    return t;
}

// KEY[+KEY...]: keys and, where `pads` is given, the pad's controls (pad.a, pad.lstick.up, ...).
std::vector<Engine::Key> ParseKeys(LineParser& p, std::vector<Engine::PadControl>* pads = nullptr) {
    // A combination arrives as one word, so `w + shift` with spaces would stop after `w`. Pad
    // controls and keys go to separate lists, and the order between the two kinds is not kept.
    const int column = p.Column();
    const std::string combo = p.Word("a key");
    std::vector<Engine::Key> keys;
    std::size_t start = 0;
    // The comparison is <= so that a '+' at the end is noticed: for `w+` the second round starts
    // at 2, the length, finds an empty name and reports it as an unknown key.
    while (start <= combo.size()) {
        const std::size_t plus = combo.find('+', start);
        const std::string name =
            combo.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // Pad names count only where the caller passes a list for them; otherwise the name falls
        // through to KeyByName and ends in the error below.
        if (const auto pad = PadControlByName(name); pad && pads) {
            pads->push_back(*pad);
        } else if (const auto key = KeyByName(name)) {
            keys.push_back(*key);
        } else {
            // Points at the bad name and not at the combination: in `w+foo` at column 6, `foo`
            // starts at offset 2, so column 8 is reported.
            throw Failure{column + static_cast<int>(start),
                          "unknown key '" + name +
                              "' (keys: w a s d up down left right space shift rshift ctrl "
                              "rctrl j f h escape return backspace, the other letters and digits, "
                              "tab" +
                              (pads ? std::string(", pad.a pad.b pad.x pad.y pad.start pad.lt "
                                                  "pad.rt pad.up pad.down pad.left pad.right "
                                                  "pad.lstick.up|down|left|right "
                                                  "pad.rstick.up|down|left|right")
                                    : std::string()) +
                              ")"};
        }
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return keys;
}

Condition ParseTextCondition(LineParser& p) {
    Condition c;
    if (p.TakeWord("no")) {
        // Tried before `text` is demanded, because this is the one `no` condition that does not go
        // on with that word.
        if (p.TakeWord("overlapping")) {
            p.ExpectWord("buttons");
            c.kind = Condition::Kind::NoOverlappingButtons;
            return c;
        }
        p.ExpectWord("text");
        if (p.TakeWord("outside")) {
            c.kind = Condition::Kind::NoTextOutside;
            return c;
        }
        if (p.TakeWord("smaller")) {
            p.ExpectWord("than");
            const int column = p.Column();
            c.kind = Condition::Kind::NoTextSmallerThan;
            c.pixels = p.Number("a height in pixels");
            // Written as a negated > so that anything not above zero is refused, zero included.
            if (!(c.pixels > 0)) throw Failure{column, "a text height is a number above 0"};
            p.ExpectWord("px");
            return c;
        }
        c.kind =
            p.TakeWord("containing") ? Condition::Kind::NoTextContaining : Condition::Kind::NoText;
        // For the text conditions without a path, the wanted text goes into `name`. With `text of
        // PATH` below, `name` is the path and `text` holds the wanted text.
        c.name = p.String("a text");
        return c;
    }
    p.ExpectWord("text");
    if (p.TakeWord("of")) {
        c.name = ParsePath(p);
        c.kind =
            p.TakeWord("containing") ? Condition::Kind::TextOfContaining : Condition::Kind::TextOf;
        c.text = p.String("a text");
        return c;
    }
    c.kind = p.TakeWord("containing") ? Condition::Kind::TextContaining : Condition::Kind::Text;
    c.name = p.String("a text");
    return c;
}

Condition ParseCondition(LineParser& p) {
    Condition c;
    // Only peeked, because ParseTextCondition reads the leading word itself to tell the two
    // families apart.
    if (p.PeekWord("no") || p.PeekWord("text")) return ParseTextCondition(p);
    if (p.TakeWord("active")) {
        c.kind = Condition::Kind::Active;
        // The word `path` is optional here, unlike in a click's target, so the result is ignored:
        // `active Canvas/HUD` and `active path Canvas/HUD` mean the same.
        p.TakeWord("path");
        c.name = ParsePath(p);
        return c;
    }
    if (p.TakeWord("inactive")) {
        c.kind = Condition::Kind::Inactive;
        p.TakeWord("path");
        c.name = ParsePath(p);
        return c;
    }
    if (p.TakeWord("scene")) {
        c.kind = Condition::Kind::Scene;
        c.name = p.Word("a scene name");
        return c;
    }
    if (p.PeekKind(Token::Kind::Word) || p.PeekKind(Token::Kind::Number)) {
        const int column = p.Column();
        c.kind = Condition::Kind::Value;
        // Any other word or number is taken as the left side of a comparison, so a mistyped
        // condition first fails as an unknown value.
        try {
            c.left = ParseValue(p);
        } catch (const Failure& f) {
            // A first word that is no value is more likely a condition mistyped.
            if (f.column == column && f.message.rfind("unknown value", 0) == 0)
                throw Failure{column, "unknown condition" + f.message.substr(13) +
                                          "; conditions: text, no text, text of, active, "
                                          "inactive, scene, or a comparison of values"};
            throw;
        }
        const int opColumn = p.Column();
        if (p.AtEnd()) p.Fail("expected a comparison (= != < <= > >=) at the end of the line");
        const std::string op = p.Word("a comparison (= != < <= > >=)");
        // `=` and `==` are two spellings of the same comparison. Lex has already gathered the
        // operator's characters, so whole strings can be compared.
        static const std::pair<const char*, Condition::Op> kOps[] = {
            {"=", Condition::Op::Eq}, {"==", Condition::Op::Eq}, {"!=", Condition::Op::Ne},
            {"<", Condition::Op::Lt}, {"<=", Condition::Op::Le}, {">", Condition::Op::Gt},
            {">=", Condition::Op::Ge}};
        bool found = false;
        for (const auto& [text, value] : kOps)
            if (op == text) {
                c.op = value;
                found = true;
            }
        if (!found) throw Failure{opColumn, "expected a comparison (= != < <= > >=)"};
        c.right = ParseValue(p);
        return c;
    }
    p.Fail("expected a condition (text, no text, text of, active, inactive, scene, or a value)");
}

// Reads the verb, then the parts that belong to it, in a fixed order. `line` and `source` are left
// for ParseWalkthrough to fill in, since the parser does not know them.
Step ParseStep(LineParser& p) {
    Step s;
    const int column = p.Column();
    const std::string verb = p.Word("a step");
    if (verb == "wait") {
        if (p.TakeWord("until")) {
            s.kind = Step::Kind::WaitUntil;
            s.condition = ParseCondition(p);
            // The default limit is set first and replaced when `within` follows. The other steps
            // with a condition do the same with limits of their own: 300 for autoplay, 10 for hold
            // and 60 for steer.
            s.seconds = 10;
            if (p.TakeWord("within")) s.seconds = p.Seconds();
        } else {
            const double n = p.Number("a number of frames or seconds");
            if (p.TakeWord("frames") || p.TakeWord("frame")) {
                // The cap also keeps the cast to int below in range.
                if (n != std::floor(n) || n < 0 || n > 1e7)
                    p.Fail("a number of frames must be a whole number");
                s.kind = Step::Kind::WaitFrames;
                s.frames = static_cast<int>(n);
            } else if (p.TakeWord("s")) {
                if (n < 0) p.Fail("seconds cannot be negative");
                s.kind = Step::Kind::WaitSeconds;
                s.seconds = n;
            } else {
                p.Fail("expected 'frames' or 's' after the number");
            }
        }
    } else if (verb == "autoplay") {
        s.kind = Step::Kind::Autoplay;
        // The order of the two options is fixed: `autoplay family reckless until ...` fails,
        // because after `family` the word `until` is expected.
        s.reckless = p.TakeWord("reckless");
        s.family = p.TakeWord("family");
        p.ExpectWord("until");
        s.condition = ParseCondition(p);
        s.seconds = 300;
        if (p.TakeWord("within")) s.seconds = p.Seconds();
    } else if (verb == "expect") {
        s.kind = Step::Kind::Expect;
        s.condition = ParseCondition(p);
    } else if (verb == "click" || verb == "tap") {
        s.kind = verb == "click" ? Step::Kind::Click : Step::Kind::Tap;
        s.target = ParseTarget(p);
    } else if (verb == "hold") {
        s.kind = Step::Kind::Hold;
        s.keys = ParseKeys(p, &s.pads);
        // `until` turns the step into HoldUntil, and `seconds` changes its meaning with it: the
        // length of the hold without `until`, the time limit with it.
        if (p.TakeWord("until")) {
            s.kind = Step::Kind::HoldUntil;
            s.condition = ParseCondition(p);
            s.seconds = 10;
            if (p.TakeWord("within")) s.seconds = p.Seconds();
        } else {
            s.seconds = p.Seconds();
        }
    } else if (verb == "steer") {
        s.kind = Step::Kind::Steer;
        s.keys = ParseKeys(p, &s.pads);
        p.ExpectWord("toward");
        const int kindColumn = p.Column();
        s.text = p.Word("what to steer toward (hare, fox, wolf, boar, goat, tree, carcass, coin)");
        // The kinds are spelled out in the prompt above, in this test and in the message below, so
        // a new kind has to be added to all three.
        if (s.text != "hare" && s.text != "fox" && s.text != "wolf" && s.text != "boar" &&
            s.text != "goat" && s.text != "tree" && s.text != "carcass" && s.text != "coin")
            throw Failure{kindColumn,
                          "one can steer toward a hare, fox, wolf, boar, goat, tree, carcass or "
                          "coin, not '" +
                              s.text + "'"};
        s.attack = p.TakeWord("attack");
        p.ExpectWord("until");
        s.condition = ParseCondition(p);
        s.seconds = 60;
        if (p.TakeWord("within")) s.seconds = p.Seconds();
    } else if (verb == "press") {
        s.kind = Step::Kind::Press;
        s.keys = ParseKeys(p, &s.pads);
    } else if (verb == "connect" || verb == "disconnect") {
        s.kind = verb == "connect" ? Step::Kind::ConnectPad : Step::Kind::DisconnectPad;
        p.ExpectWord("pad");
    } else if (verb == "drag") {
        s.kind = Step::Kind::Drag;
        // The start goes into `target`, whose default kind is already Point, and the end into
        // `to`.
        s.target.point = p.Point();
        p.ExpectWord("to");
        s.to = p.Point();
        s.seconds = 0.5;
        if (p.TakeWord("for")) s.seconds = p.Seconds();
    } else if (verb == "type") {
        s.kind = Step::Kind::Type;
        s.text = p.String("the text to type");
    } else if (verb == "resize") {
        s.kind = Step::Kind::Resize;
        s.width = p.Count("a width", 16);
        s.height = p.Count("a height", 16);
    } else if (verb == "language") {
        s.kind = Step::Kind::Language;
        s.text = p.Word("a language code");
    } else if (verb == "remember") {
        s.kind = Step::Kind::Remember;
        // Parsed before the new name is kept, so `remember before + 1 as before` works only if an
        // earlier line kept `before`.
        s.value = ParseValue(p);
        p.ExpectWord("as");
        const int nameColumn = p.Column();
        s.text = p.Word("a name to keep the value under");
        if (!IsPlainName(s.text) || IsQuery(s.text) || IsReservedWord(s.text))
            throw Failure{nameColumn, "'" + s.text +
                                          "' cannot name a kept value: a name is letters, digits "
                                          "and _, from a letter, and no value's or word's name"};
        p.End();
        // Only the name is recorded, so later lines can be checked; its value is known when the
        // step runs. Inserting a name a second time changes nothing, which lets a script keep it
        // again.
        p.remembered.insert(s.text);
        return s;
    } else if (verb == "restart") {
        s.kind = Step::Kind::Restart;
    } else if (verb == "screenshot") {
        s.kind = Step::Kind::Screenshot;
        const int nameColumn = p.Column();
        // Quotes allow names with characters that Lex does not accept in a word, such as a space.
        s.text = p.PeekKind(Token::Kind::String) ? p.String("a file name") : p.Word("a file name");
        // A plain name: the file goes into the output folder and nowhere else.
        if (s.text.empty() || s.text.find('/') != std::string::npos || s.text.front() == '.' ||
            s.text.size() < 5 || s.text.compare(s.text.size() - 4, 4, ".png") != 0)
            throw Failure{nameColumn, "a screenshot is a plain file name ending in .png"};
    } else {
        throw Failure{column, "unknown step '" + verb +
                                  "' (wait, expect, click, tap, hold, steer, press, drag, type, "
                                  "resize, language, screenshot, autoplay, remember, restart)"};
    }
    p.End();
    return s;
}

}  // namespace

std::optional<std::vector<PathPart>> SplitObjectPath(std::string_view path, std::string& error,
                                                     std::size_t* errorAt) {
    // Walks the path part by part and stops at the first fault. An empty path, a '/' at either end
    // and `A//B` all give an empty part and fail; for `A//B` the offset is 2.
    std::vector<PathPart> parts;
    std::size_t start = 0;
    // Returns nullopt so that a fault can be reported and returned in one statement. `error` and
    // `errorAt` are written only on failure.
    const auto fail = [&](std::size_t at, std::string message) {
        error = std::move(message);
        if (errorAt) *errorAt = at;
        return std::nullopt;
    };
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        PathPart out;
        const std::size_t open = part.find('[');
        // When there is no '[', `open` is npos and substr takes the whole part as the name.
        out.name = std::string(part.substr(0, open));
        if (out.name.empty()) return fail(start, "an object path has a name between its '/'");
        if (out.name.find(']') != std::string::npos)
            return fail(start + out.name.find(']'), "a ']' without its '['");
        if (open != std::string_view::npos) {
            const std::string_view index = part.substr(open + 1);
            const std::size_t close = index.find(']');
            std::size_t digits = 0;
            while (digits < index.size() && std::isdigit(static_cast<unsigned char>(index[digits])))
                ++digits;
            // For `Row[2]` the index text is `2]`: one digit, the ']' at 1, and 1 + 1 equals the
            // length, so it passes. `Row[]`, `Row[2`, `Row[x]` and `Row[2]b` each break one of
            // these tests. Six digits at most keep `n` below a million, well inside an int.
            if (close == std::string_view::npos || close != digits || digits == 0 || digits > 6 ||
                close + 1 != index.size())
                return fail(start + open,
                            "an index is a whole number from 1 in brackets after the name, "
                            "as Row[2]");
            int n = 0;
            for (std::size_t i = 0; i < digits; ++i)
                n = n * 10 + (index[i] - '0');
            // Zero is refused because PathPart uses index 0 for a name written without an index,
            // meaning any of them.
            if (n < 1) return fail(start + open + 1, "an index counts from 1");
            out.index = n;
        }
        parts.push_back(std::move(out));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

const std::vector<std::string>& QueryNames() {
    // Built on the first call and kept for the whole run, so callers may hold the reference.
    // Adding a name here makes ParseTerm accept it as a query and at the same time stops scripts
    // from using it with `remember`.
    static const std::vector<std::string> names{
        "coins",           "food",           "level",           "xp",
        "skillpoints",     "health",         "maxhealth",       "energy",
        "maxenergy",       "score",          "kills",           "deaths",
        "paused",          "distance",       "frame",           "invincible",
        "infiniteenergy",  "family",         "consortdistance", "harekills",
        "haredistance",    "harebearing",    "foxkills",        "foxdistance",
        "foxbearing",      "treedistance",   "treebearing",     "carcassdistance",
        "carcassbearing",  "cameradistance", "camerapulled",    "cameracrown",
        "camerafaded",     "cameraclear",    "cameraorbit",     "swimming",
        "knocked",         "propmoved",      "robotmoved",      "quality",
        "volume",          "harehealth",     "foxhealth",       "wolfkills",
        "wolfdistance",    "wolfbearing",    "wolfhealth",      "boarkills",
        "boardistance",    "boarbearing",    "boarhealth",      "goatkills",
        "goatdistance",    "goatbearing",    "goathealth",      "windup",
        "hostiledistance", "textscale",      "marks",           "safemarks",
        "coindistance",    "coinbearing",    "textsoutside",    "overlappingbuttons",
        "textsunder12px"};
    return names;
}

std::optional<Engine::Key> KeyByName(std::string_view name) {
    using Engine::Key;
    static const std::pair<const char*, Key> kKeys[] = {
        {"w", Key::W},
        {"a", Key::A},
        {"s", Key::S},
        {"d", Key::D},
        {"up", Key::UpArrow},
        {"down", Key::DownArrow},
        {"left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"space", Key::Space},
        {"shift", Key::LeftShift},
        {"rshift", Key::RightShift},
        {"ctrl", Key::LeftControl},
        {"rctrl", Key::RightControl},
        {"j", Key::J},
        {"f", Key::F},
        {"h", Key::H},
        {"escape", Key::Escape},
        {"return", Key::Return},
        {"backspace", Key::Backspace},
    };
    // The table goes first, so its script names win over the engine's stored names. The match is
    // exact and in lower case: `Shift` is not in it.
    for (const auto& [text, key] : kKeys)
        if (name == text) return key;
    // The other keys by their stored names: the remaining letters, the digits, tab.
    if (const Key k = Engine::KeyFromName(name);
        k != Key::Count && (name.size() == 1 || name == "tab"))
        return k;
    return std::nullopt;
}

std::optional<Engine::PadControl> PadControlByName(std::string_view name) {
    using Engine::PadControl;
    // The names carry their full `pad.` prefix, which keeps `pad.a` and `pad.up` apart from the
    // keys `a` and `up`.
    static const std::pair<const char*, PadControl> kPad[] = {
        {"pad.a", PadControl::A},
        {"pad.b", PadControl::B},
        {"pad.x", PadControl::X},
        {"pad.y", PadControl::Y},
        {"pad.start", PadControl::Start},
        {"pad.lt", PadControl::LeftTrigger},
        {"pad.rt", PadControl::RightTrigger},
        {"pad.up", PadControl::DpadUp},
        {"pad.down", PadControl::DpadDown},
        {"pad.left", PadControl::DpadLeft},
        {"pad.right", PadControl::DpadRight},
        {"pad.lstick.up", PadControl::LeftStickUp},
        {"pad.lstick.down", PadControl::LeftStickDown},
        {"pad.lstick.left", PadControl::LeftStickLeft},
        {"pad.lstick.right", PadControl::LeftStickRight},
        {"pad.rstick.up", PadControl::RightStickUp},
        {"pad.rstick.down", PadControl::RightStickDown},
        {"pad.rstick.left", PadControl::RightStickLeft},
        {"pad.rstick.right", PadControl::RightStickRight},
    };
    for (const auto& [text, control] : kPad)
        if (name == text) return control;
    return std::nullopt;
}

std::variant<std::vector<Step>, ParseError> ParseWalkthrough(std::string_view script) {
    std::vector<Step> steps;
    // Lives outside the loop because names must carry over from line to line; a parser exists for
    // one line only.
    std::set<std::string> remembered;
    int lineNumber = 0;
    while (!script.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t nl = script.find('\n');
        const std::string_view line = script.substr(0, nl);
        // Without a newline the rest of the script is the last line and nothing remains. A newline
        // at the very end adds no further line.
        script = nl == std::string_view::npos ? std::string_view{} : script.substr(nl + 1);
        try {
            std::string source;
            std::vector<Token> tokens = Lex(line, source);
            // Blank lines and lines with just a comment give no tokens and no step, but they have
            // been counted, so reported line numbers match the script.
            if (!tokens.empty()) {
                LineParser p(std::move(tokens), static_cast<int>(line.size()), remembered);
                Step step = ParseStep(p);
                step.line = lineNumber;
                step.source = std::move(source);
                steps.push_back(std::move(step));
            }
        } catch (const Failure& f) {
            // The first error ends the parse and the steps read so far are dropped; a caller gets
            // the full list or an error.
            return ParseError{lineNumber, f.column, f.message};
        }
        if (script.empty()) break;
    }
    // Reached when the script held nothing but blank lines and comments; the error names the last
    // line read.
    if (steps.empty()) return ParseError{lineNumber, 1, "the script has no steps"};
    return steps;
}

}  // namespace Quillomb::Autoplay
