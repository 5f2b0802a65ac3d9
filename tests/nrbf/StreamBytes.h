/*
 * Appends bytes, integers and strings to a growing buffer, with calls that chain.
 */
#pragma once
// Hand-made MS-NRBF streams for tests.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct StreamBytes {
    std::vector<std::uint8_t> bytes;

    StreamBytes& u8(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    // Copies the host's byte order, which is the stream's on a little-endian machine.
    StreamBytes& i32(std::int32_t v) {
        std::uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
        return *this;
    }
    // The length goes first, seven bits per byte, low bits first: 200 becomes c8 01. An empty
    // string still writes one zero byte.
    StreamBytes& str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            u8(static_cast<std::uint8_t>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    /// Header with root id `root`.
    StreamBytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBytes& end() { return u8(11); }
    std::size_t size() const { return bytes.size(); }
};
