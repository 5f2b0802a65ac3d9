// The stand-ins for the floating-point from_chars/to_chars that the browser build uses, held
// against the standard functions.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/NumberText.h"

namespace {

// Gives both functions the same text and compares the error code, the place where reading stopped
// and the value. The stopping place matters for text such as "12abc", where reading succeeds and
// ends after two characters.
TEST(NumberText, PortableFromCharsReadsWhatFromCharsReads) {
    const std::vector<std::string> cases{
        "0",      "1",      "-2.5", "2.5s",  "0.125", ".5",    "5.",     "1e3",          "1.5E-2",
        "12abc",  "-0",     "1e",   "1e+",   "inf",   "-inf",  "nan",    "0x1A",         "-0x1p3",
        "",       "-",      " 1",   "+1",    "abc",   "1e400", "1e-400", "3.4028235e38", "1440",
        "0.0001", "7 days", "..1",  "1.2.3",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("'" + text + "'");
        // No case reads as -7, so finding it afterwards proves that nothing was written.
        double expected = -7, got = -7;
        const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto have = Engine::PortableFromChars(text.data(), text.data() + text.size(), got);
        EXPECT_EQ(have.ec, want.ec);
        EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data());
        if (want.ec == std::errc()) {
            // NaN compares unequal even to itself, so it needs its own check.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, expected);
        } else {
            EXPECT_EQ(got, -7) << "a failed read leaves the value alone";
        }
    }
}

TEST(NumberText, PortableToCharsWritesWhatToCharsWrites) {
    // The values cover negative zero, both ends of the float range, infinity, and sizes on either
    // side of the switch between plain and exponent notation.
    const std::vector<float> cases{0.0f,
                                   -0.0f,
                                   1.0f,
                                   -2.5f,
                                   0.1f,
                                   1.0f / 3,
                                   100.0f,
                                   15.0f,
                                   123.456f,
                                   1e-7f,
                                   3.25e9f,
                                   1e6f,
                                   16777216.0f,
                                   std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::infinity(),
                                   12.5f,
                                   0.5f,
                                   99.99f,
                                   1234567.0f,
                                   0.0012f,
                                   5e-5f,
                                   4.2f};
    for (float value : cases) {
        char want[64], have[64];
        const auto w = std::to_chars(want, want + sizeof want, value);
        const auto h = Engine::PortableToChars(have, have + sizeof have, value);
        // Stops the test on failure, before the result pointer is used to build a string.
        ASSERT_EQ(h.ec, std::errc());
        // to_chars writes no terminating null, so the strings are built from the returned end
        // pointers.
        const std::string got(have, h.ptr), expected(want, w.ptr);
        SCOPED_TRACE(expected);
        EXPECT_EQ(got, expected);
    }
    // "123.456" needs seven characters, so a buffer of three must be refused with an error.
    char small[3];
    EXPECT_EQ(Engine::PortableToChars(small, small + sizeof small, 123.456f).ec,
              std::errc::value_too_large);
}

}  // namespace
