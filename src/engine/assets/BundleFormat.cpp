/*
 * Reads and writes the bundle container, turning bytes into a table of contents and named inputs
 * into bytes. Reading walks the entries with one moving position and checks the remaining length
 * before each access, so the data itself is never copied, only located. Writing emits the same
 * fields in the same order and applies the same name rules. A layout change must therefore be made
 * on both sides. Either direction stops at the first problem and describes it in `error`.
 */
#include "engine/assets/BundleFormat.h"

#include <cstring>
#include <unordered_set>
#include "engine/assets/LittleEndian.h"

namespace Engine {

namespace {
// Magic, version and entry count, four bytes each.
constexpr std::size_t kHeader = 12;
// The smallest entry: name length, a one-byte name, kind, reserved bytes and data size, with no
// data. That makes 11 bytes.
constexpr std::size_t kMinEntry = 2 + 1 + 1 + 3 + 4;
constexpr std::size_t kMaxName = 1024;

}  // namespace

namespace {
bool Parse(std::span<const std::uint8_t> bytes, std::vector<BundleEntry>& entries,
           std::string& error) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "QBDL", 4) != 0) {
        error = "not an asset bundle";
        return false;
    }
    if (ReadLe32(bytes.data() + 4) != 1) {
        error = "unsupported bundle version " + std::to_string(ReadLe32(bytes.data() + 4));
        return false;
    }
    const std::size_t count = ReadLe32(bytes.data() + 8);
    // Bounds the count before memory is reserved for it. A 34-byte file has 22 bytes after the
    // header, room for 2 entries at most, so a count of 3 is refused here.
    if (count > (bytes.size() - kHeader) / kMinEntry) {
        error = "entry count " + std::to_string(count) + " does not fit the file";
        return false;
    }
    entries.reserve(count);
    std::unordered_set<std::string> names;
    std::size_t pos = kHeader;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i) + ": ";
        // `pos` never passes the end, so this subtraction cannot wrap around; every step below
        // keeps that true.
        if (bytes.size() - pos < 2) {
            error = where + "truncated";
            return false;
        }
        // Low byte first: the bytes 4 and 1 give 4 + 256 = 260.
        const std::size_t nameLen = bytes[pos] | bytes[pos + 1] << 8;
        pos += 2;
        if (nameLen == 0 || nameLen > kMaxName) {
            error = where + "bad name length " + std::to_string(nameLen);
            return false;
        }
        // The 8 covers the fixed fields after the name: kind, three reserved bytes and the data
        // size.
        if (bytes.size() - pos < nameLen + 8) {
            error = where + "truncated";
            return false;
        }
        BundleEntry e;
        e.name.assign(reinterpret_cast<const char*>(bytes.data() + pos), nameLen);
        pos += nameLen;
        if (e.name.find('\0') != std::string::npos) {
            error = where + "name holds a NUL byte";
            return false;
        }
        const std::uint8_t kind = bytes[pos];
        if (kind != 1 && kind != 2 && kind != 3 && kind != 5 && kind != 6) {
            error = where + "unknown kind " + std::to_string(kind);
            return false;
        }
        e.kind = static_cast<BundleEntryKind>(kind);
        if (bytes[pos + 1] != 0 || bytes[pos + 2] != 0 || bytes[pos + 3] != 0) {
            error = where + "reserved bytes are not zero";
            return false;
        }
        e.size = ReadLe32(bytes.data() + pos + 4);
        pos += 8;
        // Compared with what is left rather than by adding to `pos`, so a huge size cannot
        // overflow the sum.
        if (e.size > bytes.size() - pos) {
            error = "entry '" + e.name + "': data truncated";
            return false;
        }
        e.offset = pos;
        pos += e.size;
        if (!names.insert(e.name).second) {
            error = "duplicate entry '" + e.name + "'";
            return false;
        }
        entries.push_back(std::move(e));
    }
    if (pos != bytes.size()) {
        error = std::to_string(bytes.size() - pos) + " stray bytes after the last entry";
        return false;
    }
    return true;
}
}  // namespace

// Clears the list on failure as well, so callers never see the entries read before the error.
bool ParseBundle(std::span<const std::uint8_t> bytes, std::vector<BundleEntry>& entries,
                 std::string& error) {
    entries.clear();
    if (Parse(bytes, entries, error)) return true;
    entries.clear();
    return false;
}

// The contents of `out` are meaningful only when this returns true, because entries are appended
// as they are checked.
bool WriteBundle(const std::vector<BundleInput>& inputs, std::vector<std::uint8_t>& out,
                 std::string& error) {
    out.clear();
    // Appends the low `n` bytes of `v`, lowest first: put(260, 2) appends 4, then 1.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'Q', 'B', 'D', 'L'});
    put(1, 4);
    put(static_cast<std::uint32_t>(inputs.size()), 4);
    std::unordered_set<std::string> names;
    for (const auto& in : inputs) {
        if (in.name.empty() || in.name.size() > kMaxName ||
            in.name.find('\0') != std::string::npos) {
            error = "bad entry name '" + in.name + "'";
            return false;
        }
        if (!names.insert(in.name).second) {
            error = "duplicate entry '" + in.name + "'";
            return false;
        }
        // The size field has 32 bits; this check keeps the cast below from losing any.
        if (static_cast<std::uint64_t>(in.data.size()) >= (std::uint64_t{1} << 32)) {
            error = "entry '" + in.name + "' is too large";
            return false;
        }
        put(static_cast<std::uint32_t>(in.name.size()), 2);
        out.insert(out.end(), in.name.begin(), in.name.end());
        put(static_cast<std::uint32_t>(in.kind), 1);
        put(0, 3);
        put(static_cast<std::uint32_t>(in.data.size()), 4);
        out.insert(out.end(), in.data.begin(), in.data.end());
    }
    return true;
}

}  // namespace Engine
