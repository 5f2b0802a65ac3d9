#pragma once
// The hash the game's caches (terrain heights, navigation tiles, decoded sprites) are keyed and
// checksummed with: FNV-1a over 64-bit words in the machine's byte order, the tail byte by
// byte; a few milliseconds for megabytes. A cache file ends with the checksum of everything
// before it.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {

/// FNV-1a over words. Each Add hashes its bytes as a run of its own (a run whose size is no
/// multiple of 8 ends byte by byte), so adding in pieces differs from adding them joined.
struct CacheHash {
    std::uint64_t h = 1469598103934665603ull;

    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

/// The hash of `size` bytes at `data`, as one run.
inline std::uint64_t CacheChecksum(const void* data, std::size_t size) {
    CacheHash f;
    f.Add(data, size);
    return f.h;
}

}  // namespace Engine
