/*
 * Runs a table of stored mode strings, including none and an unknown one, and checks which mode
 * the ad service takes and whether it logs a warning.
 */
#include <gtest/gtest.h>

#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

namespace {

TEST(AdSdkSetting, TheStoredModeChoosesTheBehaviour) {
    struct Case {
        const char* stored;
        Engine::AdSdkMode mode;
        bool warned;
    } cases[] = {
        {nullptr, Engine::AdSdkMode::AlwaysLoaded, false},
        {"always", Engine::AdSdkMode::AlwaysLoaded, false},
        {"never", Engine::AdSdkMode::NeverLoaded, false},
        {"failing", Engine::AdSdkMode::FailingToShow, false},
        {"sometimes", Engine::AdSdkMode::AlwaysLoaded, true},
    };
    for (const auto& c : cases) {
        // A new World for each case gives a new AdSdk service, so no earlier mode carries over.
        Engine::World world;
        // The setting is written before the service is first requested.
        if (c.stored) world.Service<Engine::Settings>().SetString(Engine::kAdSdkModeKey, c.stored);
        EXPECT_EQ(world.Service<Engine::AdSdk>().config().mode, c.mode)
            << (c.stored ? c.stored : "-");
        EXPECT_EQ(world.log().Contains("Unknown ad SDK mode"), c.warned);
    }
}

}  // namespace
