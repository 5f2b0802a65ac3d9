/*
 * Checks how the chosen quality level limits what a camera draws and where its fog ends. The
 * fixture holds a world with one camera and a pointer to its QualitySettings. Tests place boxes at
 * known distances, change the level, and count the items of a pass built on the spot, so no world
 * step is needed.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"

namespace {

using namespace Engine;

struct QualityFixture : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    QualitySettings* quality = nullptr;

    void SetUp() override {
        world.Service<Application>().SetScreenSize(640, 480);
        quality = &world.Service<QualitySettings>();
        GameObject& c = world.CreateObject("Camera");
        cam = &c.AddComponent<Camera>();  // at the origin, looking along +z
        // Beyond all the boxes, so that the level and not the camera sets the limit.
        cam->farClipPlane = 1000;
    }
    void Box(const char* name, float z) {
        GameObject& go = world.CreateObject(name);
        go.transform().SetPosition({0, 0, z});
        go.AddComponent<MeshRenderer>().mesh = Shapes::Box({1, 1, 1}, Color::white());
    }
    // Builds a new pass on each call, so a change made just before it already counts.
    std::size_t Drawn() { return world.Service<Rendering>().BuildPass(*cam).items.size(); }
};

TEST_F(QualityFixture, TheLevelBoundsTheDrawDistanceAndTheFog) {
    ASSERT_EQ(quality->names(),
              (std::vector<std::string>{"QualityLow", "QualityMedium", "QualityHigh"}));
    EXPECT_EQ(quality->GetQualityLevel(), 2);  // the richest level until one is chosen
    Box("Near", 100);
    Box("Mid", 300);
    Box("Far", 440);
    world.Service<Rendering>().settings.fog.end = 500;

    struct Case {
        int level;
        std::size_t drawn;
    };
    // Level 2 reaches all three boxes, level 1 loses the one at 440, and level 0 keeps only the
    // one at 100.
    for (const Case c : {Case{2, 3}, Case{1, 2}, Case{0, 1}}) {
        quality->SetQualityLevel(c.level);
        EXPECT_EQ(Drawn(), c.drawn) << "level " << c.level;
        const CameraPass pass = world.Service<Rendering>().BuildPass(*cam);
        EXPECT_LE(pass.fog.end, quality->current().drawDistance) << "level " << c.level;
        EXPECT_FLOAT_EQ(pass.fog.end, quality->current().fogEnd) << "level " << c.level;
    }
    // A camera that sees less than the level keeps its own limit.
    quality->SetQualityLevel(2);
    cam->farClipPlane = 200;
    EXPECT_EQ(Drawn(), 1u);
    EXPECT_FALSE(cam->Sees({0, 0, 300}, 1, 0));
    // One that is not bounded by the level (the world map's) sees as far as its own limit.
    quality->SetQualityLevel(0);
    cam->farClipPlane = 1000;
    cam->boundedByQuality = false;
    EXPECT_EQ(Drawn(), 3u);
}

TEST_F(QualityFixture, AnIndexOutsideTheLevelsIsClamped) {
    // With three levels, 9 becomes 2 and -3 becomes 0.
    quality->SetQualityLevel(9);
    EXPECT_EQ(quality->GetQualityLevel(), 2);
    quality->SetQualityLevel(-3);
    EXPECT_EQ(quality->GetQualityLevel(), 0);
    // An empty list would leave no level for an index to be clamped to.
    quality->SetLevels({});  // ignored
    EXPECT_EQ(quality->count(), 3);
}

}  // namespace
