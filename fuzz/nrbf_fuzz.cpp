// Fuzz target for the Nrbf reader: any input must read or fail cleanly, and whatever reads must
// write, read back, and write again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = Nrbf::Read(std::span<const std::uint8_t>(data, size));
    if (!result) {
        if (result.error.message.empty() || result.error.offset > size) std::abort();
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Nrbf::Write(*result.graph);
    } catch (const Nrbf::WriteError& error) {
        // The one graph a stream can describe but .NET cannot write: value types in a cycle.
        if (!std::strstr(error.what(), "nested without end")) std::abort();
        return 0;
    }
    auto again = Nrbf::Read(bytes);
    if (!again) std::abort();
    if (Nrbf::Write(*again.graph) != bytes) std::abort();
    return 0;
}
