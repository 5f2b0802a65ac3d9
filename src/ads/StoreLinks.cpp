/*
 * Builds a store page link from the configured host, taken as is, and an identifier escaped byte
 * by byte.
 */
#include "ads/StoreLinks.h"

namespace Quillomb::Utils {

std::string StoreLinks::StorePage(std::string_view app) const {
    return storeHost + "/store/apps/details?id=" + EscapeQueryValue(app);
}

std::string StoreLinks::EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Where char is signed, a byte like 0xC3 would otherwise be negative and index outside
        // kHex.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' ||
                                u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High nibble first: '&' is 0x26, so it becomes %26.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace Quillomb::Utils
