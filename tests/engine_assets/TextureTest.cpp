/*
 * Round-trips a small texture through PNG and feeds the image decoder damaged input, which it must
 * refuse with a reason.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Texture2D.h"

namespace {

TEST(Texture2D, PixelsRoundTripThroughPng) {
    Engine::Texture2D tex("t", 3, 2, Engine::Color(0, 0, 1, 1));
    tex.SetPixel(2, 1, Engine::Color(1, 0.5f, 0, 1));
    tex.SetPixel(9, 9, Engine::Color::white());  // outside: ignored
    const auto png = Engine::EncodePng(tex);
    ASSERT_FALSE(png.empty());
    std::string error;
    auto back = Engine::DecodeImage("back", png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    // PNG is lossless, so the stored bytes must match exactly; only the float 0.5 below needs a
    // tolerance, since eight bits hold 127/255 or 128/255.
    EXPECT_EQ(std::vector<std::uint8_t>(back->pixels().begin(), back->pixels().end()),
              std::vector<std::uint8_t>(tex.pixels().begin(), tex.pixels().end()));
    EXPECT_NEAR(back->GetPixel(2, 1).g, 0.5f, 0.01f);
    EXPECT_EQ(back->GetPixel(-5, 0), back->GetPixel(0, 0));  // clamped to the edge
}

TEST(Texture2D, BadOrHugePicturesAreRefused) {
    auto png = Engine::EncodePng(Engine::Texture2D("t", 4, 4));
    std::vector<std::uint8_t> huge = png;
    // IHDR width (big-endian, at byte 16) = 100000: refused before any pixel is allocated.
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    // Keeps the PNG signature but loses the end of the stream, so the start alone looks like a
    // picture.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(50, 7), huge, cut}) {
        std::string error;
        EXPECT_FALSE(Engine::DecodeImage("bad", bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
