#pragma once
// std::from_chars for double and std::to_chars for float, also where the standard library has
// neither: emscripten 3.1.6's libc++ 13 (the browser build) has only the integer ones. Elsewhere
// these are the standard functions themselves.

#include <charconv>

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace Engine {

/// std::from_chars(first, last, value): a decimal or scientific number, with no leading
/// spaces or '+'; '.' is the decimal point whatever the locale.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#ifdef __EMSCRIPTEN__
    const std::string text(first, last);
    const std::size_t sign = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // strtod also takes what from_chars does not: spaces, '+' and hexadecimal numbers.
    if (text.size() <= sign || !(text[sign] == '.' || (text[sign] >= '0' && text[sign] <= '9') ||
                                 text[sign] == 'i' || text[sign] == 'I' || text[sign] == 'n' ||
                                 text[sign] == 'N'))
        return {first, std::errc::invalid_argument};
    std::string plain = text;
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        plain.resize(sign + 1);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(plain.c_str(), &end);
    if (end == plain.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - plain.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
#else
    return std::from_chars(first, last, value);
#endif
}

/// std::to_chars(first, last, value): the shortest text that reads back as the same float.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
#ifdef __EMSCRIPTEN__
    char buf[64];
    int n = 0;
    for (int precision = 1; precision <= 9; ++precision) {
        n = std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i)
        first[i] = buf[i];
    return {first + n, std::errc()};
#else
    return std::to_chars(first, last, value);
#endif
}

}  // namespace Engine
