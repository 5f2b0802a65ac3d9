#pragma once
// Counting and cutting UTF-8 text by characters (Unicode code points), never inside one.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

/// The characters of UTF-8 `text` (bytes that do not continue a character).
inline std::size_t CodePointCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

/// The byte length of the first `count` characters of `text` (all of it when shorter).
inline std::size_t CodePointPrefixBytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    return i;
}

/// Cuts `text` to its first `count` characters; returns whether anything was cut.
inline bool CutToCodePoints(std::string& text, std::size_t count) {
    const std::size_t bytes = CodePointPrefixBytes(text, count);
    if (bytes == text.size()) return false;
    text.resize(bytes);
    return true;
}

}  // namespace Engine
