#pragma once
// Edits of a content file's JSON text for tests and fuzz seeds.

#include <cstddef>
#include <string>

namespace TestSupport {

/// `text` with its first number value (the first number after a ':') replaced by `by`; with
/// `integer`, the first whole number.
inline std::string WithFirstNumber(const std::string& text, const std::string& by, bool integer) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = text.find(':'); i != std::string::npos; i = text.find(':', i + 1)) {
        std::size_t begin = i + 1;
        while (begin < text.size() && text[begin] == ' ')
            ++begin;
        std::size_t end = begin;
        if (end < text.size() && text[end] == '-') ++end;
        if (end >= text.size() || !digit(text[end])) continue;
        while (end < text.size() && (digit(text[end]) || text[end] == '.' || text[end] == 'e' ||
                                     text[end] == 'E' || text[end] == '+' || text[end] == '-'))
            ++end;
        const std::string number = text.substr(begin, end - begin);
        if (integer && number.find_first_not_of("0123456789") != std::string::npos) continue;
        return text.substr(0, begin) + by + text.substr(end);
    }
    return text;
}

}  // namespace TestSupport
