#pragma once
// std::from_chars for double and std::to_chars for float, also where the standard library has
// neither: emscripten 3.1.6's libc++ 13 (the browser build) has only the integer ones. There the
// C library's strtod and snprintf stand in (the Portable functions, which the native tests
// compare with the standard ones); elsewhere these are the standard functions themselves.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine {

/// As std::from_chars(first, last, value) for a double in the general format: a decimal or
/// scientific number, "inf" or "nan", with no leading spaces or '+'. Made with strtod, which
/// must read numbers with a '.' (the "C" locale, which the game never changes).
inline std::from_chars_result PortableFromChars(const char* first, const char* last,
                                                double& value) {
    const std::string text(first, last);
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const char c = text.size() > sign ? text[sign] : '\0';
    // strtod also takes what from_chars does not: spaces, '+' and hexadecimal numbers.
    if (!(c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' || c == 'n' || c == 'N'))
        return {first, std::errc::invalid_argument};
    std::string plain = text;
    if (c == '0' && text.size() > sign + 1 && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        plain.resize(sign + 1);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(plain.c_str(), &end);
    if (end == plain.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - plain.c_str());
    if (errno == ERANGE && (parsed == HUGE_VAL || parsed == -HUGE_VAL || parsed == 0))
        return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}

/// As std::to_chars(first, last, value) for a float: the fewest digits that read back as the
/// same float, written plainly or in scientific form, whichever is shorter (plainly on a tie).
inline std::to_chars_result PortableToChars(char* first, char* last, float value) {
    const double v = value;
    char text[64];
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, v);
        if (std::strtof(text, nullptr) == value) break;
    }
    int n = std::snprintf(text, sizeof text, "%.*e", precision - 1, v);
    if (std::isfinite(value)) {
        const char* e = std::strchr(text, 'e');
        const int exponent = e ? std::atoi(e + 1) : 0;
        char plain[128];
        const int decimals = std::max(0, precision - 1 - exponent);
        const int m = std::snprintf(plain, sizeof plain, "%.*f", decimals, v);
        if (m > 0 && m <= n) {
            std::memcpy(text, plain, static_cast<std::size_t>(m));
            n = m;
        }
    } else {
        n = std::snprintf(text, sizeof text, "%g", v);
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

/// std::from_chars for a double, or PortableFromChars where the library has none.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#ifdef __EMSCRIPTEN__
    return PortableFromChars(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

/// std::to_chars for a float, or PortableToChars where the library has none.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
#ifdef __EMSCRIPTEN__
    return PortableToChars(first, last, value);
#else
    return std::to_chars(first, last, value);
#endif
}

}  // namespace Engine
