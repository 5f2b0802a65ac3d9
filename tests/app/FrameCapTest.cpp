/*
 * Stores different frame caps in the settings and checks both the cap that FrameCapSetting returns
 * and whether it logged a warning.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlayCommand.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

namespace {

TEST(FrameCap, TheStoredSettingCapsTheFramesAndABadOneFallsBackToSixty) {
    const struct {
        const char* name;
        std::function<void(Engine::Settings&)> store;
        double cap;
        bool warned;
    } cases[] = {
        {"not set", [](Engine::Settings&) {}, 60, false},
        {"30", [](Engine::Settings& s) { s.SetInt(Quillomb::App::kFrameCapKey, 30); }, 30, false},
        {"0: no cap", [](Engine::Settings& s) { s.SetInt(Quillomb::App::kFrameCapKey, 0); }, 0,
         false},
        {"negative", [](Engine::Settings& s) { s.SetInt(Quillomb::App::kFrameCapKey, -5); }, 60,
         true},
        {"too many", [](Engine::Settings& s) { s.SetInt(Quillomb::App::kFrameCapKey, 5000); }, 60,
         true},
    };
    for (const auto& tc : cases) {
        // A new world for each row keeps a warning logged for one from being found in the next.
        Engine::World world;
        tc.store(world.Service<Engine::Settings>());
        EXPECT_EQ(Quillomb::App::FrameCapSetting(world), tc.cap) << tc.name;
        EXPECT_EQ(world.log().Contains("frame cap"), tc.warned) << tc.name;
    }
}

}  // namespace
