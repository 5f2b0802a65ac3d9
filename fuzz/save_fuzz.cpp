// Fuzz target for the save API: any input must decode or fail cleanly with a reason. Records
// that decode must encode, decode again, and encode again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "progression/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Quillomb::Data::SavableList records;
    std::string error;
    if (!Quillomb::Data::DecodeSaveFile(std::span<const std::uint8_t>(data, size), records,
                                        error)) {
        if (error.empty() || !records.empty()) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> bytes = Quillomb::Data::EncodeSaveFile(records);
    Quillomb::Data::SavableList again;
    if (!Quillomb::Data::DecodeSaveFile(bytes, again, error)) std::abort();
    if (again.size() != records.size()) std::abort();
    if (Quillomb::Data::EncodeSaveFile(again) != bytes) std::abort();
    return 0;
}
