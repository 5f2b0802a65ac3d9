// The UI theme: the shipped file, what a bad one gives, the sliced sprites it names, and the
// panel pictures of the sprites bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentDir.h"
#include "TestFiles.h"
#include "content/ContentError.h"
#include "content/PanelPictures.h"
#include "content/Sprites.h"
#include "content/UiTheme.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb::Content;

std::string ShippedThemeText() {
    std::ifstream in(fs::path(TestSupport::ContentDir()) / "theme.json");
    return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the shipped theme with `from` replaced by `to` (which must be in it once).
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = ShippedThemeText();
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The shipped theme reads without a fault and is the built-in one, so that a game whose theme
// file went missing looks the same.
TEST(UiTheme, TheShippedThemeReadsAndIsTheBuiltInOne) {
    Engine::World world(1);
    const UiTheme theme = LoadUiTheme(TestSupport::ContentDir(), world.log());
    EXPECT_TRUE(world.log().Entries().empty());
    EXPECT_TRUE(theme == UiTheme{}) << "content/theme.json and UiTheme's defaults differ";
    // Readable sizes: the smallest text at 12 px upright (0.4167 px a unit), the body at 14 px
    // on a 720-pixel-high screen (2/3 px a unit).
    EXPECT_GE(theme.type.small * 450.0 / 1080, 12);
    EXPECT_GE(theme.type.body * 720.0 / 1080, 14);
}

// A bad theme names the file and the field, and the game goes on with the built-in theme.
TEST(UiTheme, ABadOrMissingThemeIsLoggedWithItsFieldAndTheBuiltInOneUsed) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* field;
    };
    const std::vector<Case> cases{
        {"no file", "", "(file)"},
        {"not JSON", "{\"colours\": ", "(root)"},
        {"a colour out of range",
         Edited("\"textMuted\": [0.78, 0.80, 0.74, 1]", "\"textMuted\": [0.78, 2, 0.74, 1]"),
         "colours.textMuted[1]"},
        {"a missing field", Edited("\"icon\": [0.96, 0.95, 0.90, 1]", "\"iconn\": [1, 1, 1, 1]"),
         "colours.icon"},
        {"a heading smaller than the body", Edited("\"heading\": 50", "\"heading\": 20"),
         "type.heading"},
        {"an unknown text role",
         Edited("\"pressedOffset\": 3, \"textRole\": \"small\"",
                "\"pressedOffset\": 3, \"textRole\": \"tiny\""),
         "buttons.icon.textRole"},
        {"an empty slice list", Edited("\"slices\": [", "\"slices\": [], \"x\": ["), "slices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = TestSupport::FreshFolder("ui_theme");
        if (!c.text.empty()) std::ofstream(dir / "theme.json") << c.text;
        Engine::World world(1);
        const UiTheme theme = LoadUiTheme(dir, world.log());
        EXPECT_TRUE(theme == UiTheme{});
        ASSERT_EQ(world.log().Entries().size(), 1u);
        EXPECT_EQ(world.log().Entries()[0].level, Engine::LogLevel::Error);
        const std::string& line = world.log().Entries()[0].text;
        EXPECT_NE(line.find((dir / "theme.json").string() + ": " + c.field + ":"),
                  std::string::npos)
            << line;
    }
}

// An edited theme is taken as written.
TEST(UiTheme, AnEditedThemeIsTakenAsWritten) {
    const UiTheme theme = ReadUiTheme(
        Edited("\"type\": {\"title\": 72, \"heading\": 50, \"body\": 36, \"small\": 31}",
               "\"type\": {\"title\": 90, \"heading\": 60, \"body\": 40, \"small\": 32}"),
        "theme.json");
    EXPECT_EQ(theme.type.Size(TextRole::Title), 90);
    EXPECT_EQ(theme.type.Size(TextRole::Small), 32);
    EXPECT_EQ(theme.Button(ButtonKind::Icon).textRole, TextRole::Small);
}

// The slices the theme names get their borders in the bundle's sprites; a name the bundle
// lacks is a warning and its panels draw flat.
TEST(UiTheme, TheThemesSlicedSpritesGetTheirBorders) {
    Engine::World world(1);
    LoadSprites(world, TestSupport::ContentDir());
    UiTheme theme;
    theme.slices.push_back({"noSuchPicture", 8});
    auto& rendering = world.Service<Engine::Rendering>();
    ApplyThemeSprites(theme, rendering, world.log());
    for (const SliceSprite& slice : UiTheme{}.slices) {
        const auto sprite = rendering.FindSprite(slice.sprite);
        ASSERT_TRUE(sprite) << slice.sprite;
        EXPECT_FLOAT_EQ(sprite->border().left, slice.border) << slice.sprite;
        EXPECT_FLOAT_EQ(sprite->border().top, slice.border) << slice.sprite;
        // The border holds the whole rounded corner and leaves a middle to stretch.
        EXPECT_LT(slice.border * 2, sprite->rect().width) << slice.sprite;
    }
    EXPECT_TRUE(world.log().Contains("\"noSuchPicture\" is not in the sprites bundle"));
}

// The bundle's panel pictures are the ones the bundle tool draws now (else run
// tools/make_bundles.sh); their corners are transparent and their middles opaque.
TEST(UiTheme, TheBundlesPanelPicturesAreUpToDate) {
    Engine::World world(1);
    LoadSprites(world, TestSupport::ContentDir());
    for (const PanelPictureStyle& style : PanelPictureStyles()) {
        SCOPED_TRACE(style.name);
        const PanelPicture drawn = DrawPanelPicture(style);
        const auto sprite = world.Service<Engine::Rendering>().FindSprite(style.name);
        ASSERT_TRUE(sprite && sprite->texture());
        const auto& texture = *sprite->texture();
        ASSERT_EQ(texture.width(), drawn.width);
        ASSERT_EQ(texture.height(), drawn.height);
        const auto pixels = texture.pixels();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), drawn.rgba.begin()))
            << "content/StreamingAssets/sprites is stale: run tools/make_bundles.sh";
        EXPECT_EQ(drawn.rgba[3], 0) << "the corner shows";
        const std::size_t middle = (static_cast<std::size_t>(drawn.height / 2) * drawn.width +
                                    static_cast<std::size_t>(drawn.width / 2)) *
                                   4;
        EXPECT_EQ(drawn.rgba[middle + 3], 255);
    }
}

}  // namespace
