/*
 * Copies text character by character and jumps over the pieces that IsTag accepts as tags.
 */
#include "engine/log/RichText.h"

namespace Engine {

namespace {

// The inside of a tag, without its angle brackets.
bool IsTag(std::string_view tag) {
    for (std::string_view plain : {"b", "/b", "i", "/i", "/color", "/size"})
        if (tag == plain) return true;
    // The size test demands a value after the equals sign, so "<size=>" stays in the text.
    for (std::string_view valued : {"color=", "size="})
        if (tag.size() > valued.size() && tag.substr(0, valued.size()) == valued) return true;
    return false;
}

}  // namespace

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && IsTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        // A rejected '<' is copied alone and scanning resumes right behind it: "<x<b>" gives "<x".
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace Engine
