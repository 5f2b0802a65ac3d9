#pragma once
// The greedy word wrap the UI painter lays texts out with, shared with whatever must know
// where a text's lines fall without drawing it (the walkthroughs' layout checks).

#include <cstddef>
#include <vector>

namespace Engine {

/// The most characters of a text one label lays out; the rest is not drawn. The game's longest
/// text is a few hundred characters; the bound keeps a text from outside (a name in a save
/// file) from costing more than a bounded share of a frame, whatever its length.
inline constexpr std::size_t kMaxLaidOutCharacters = 1000;

/// One wrapped line: the characters [begin, end) of the text, `width` wide. A line broken at a
/// space leaves the space out.
struct WrappedLine {
    std::size_t begin, end;
    float width;
};

/// Wraps `count` characters, the i-th `charAt(i)` (a char32_t) `advance(cp)` wide, into lines no
/// wider than `maxWidth`: a line breaks after its last space that fits, or inside a word that is
/// wider than a line, and at every '\n'. There is always at least one line.
template <class CharAt, class Advance>
std::vector<WrappedLine> WrapLines(std::size_t count, CharAt charAt, Advance advance,
                                   float maxWidth) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<WrappedLine> lines;
    std::size_t start = 0;
    while (start <= count) {
        float width = 0, widthAtSpace = 0;
        std::size_t lastSpace = kNone;
        bool broke = false;
        for (std::size_t i = start; i < count; ++i) {
            const char32_t cp = charAt(i);
            if (cp == U'\n') {
                lines.push_back({start, i, width});
                start = i + 1;
                broke = true;
                break;
            }
            const float a = advance(cp);
            if (cp == U' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            if (width + a > maxWidth && i > start && cp != U' ') {
                if (lastSpace != kNone && lastSpace > start) {
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                } else {
                    lines.push_back({start, i, width});
                    start = i;
                }
                broke = true;
                break;
            }
            width += a;
        }
        if (!broke) {
            lines.push_back({start, count, width});
            break;
        }
    }
    return lines;
}

}  // namespace Engine
