/*
 * Checks camera projection, culling and the choice of the main camera against values worked out by
 * hand, then a third-person rig that follows a target. The projection tests use a shifted and
 * tilted camera, since one at the origin would hide a wrong order of rotation and translation. The
 * rig tests place a target, step the world, which moves the camera, and compare the result with
 * the free place behind the target, the damped path towards it or a spot in front of a wall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ThirdPersonCamera.h"

namespace {

using namespace Engine;

struct CameraFixture : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        // The middle of the screen is (400, 200). With a vertical field of view of 60 degrees the
        // top border lies 30 degrees above the view axis.
        world.Service<Application>().SetScreenSize(800, 400);
        GameObject& go = world.CreateObject("Camera");
        go.transform().SetPosition({1, 2, -3});
        go.transform().SetRotation(Quaternion::Euler(20, 35, 0));
        cam = &go.AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
};

TEST_F(CameraFixture, WorldToScreenPointPutsTheViewAxisInTheMiddleAndTheEdgesOfTheFovAtTheBorder) {
    const Transform& t = cam->transform();
    const Vector3 ahead = t.position() + t.forward() * 10;
    Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 400, 1e-2);
    EXPECT_NEAR(s.y, 200, 1e-2);
    // z is the distance along the view axis in world units, not a normalised depth.
    EXPECT_NEAR(s.z, 10, 1e-3);

    // Half the vertical field of view up reaches the top border.
    const Vector3 top =
        t.position() + (t.rotation() * Quaternion::Euler(-30, 0, 0)) * Vector3::forward() * 5;
    // A pitch of -30 tilts up, and screen y counts from the bottom, so the top border is y = 400.
    s = cam->WorldToScreenPoint(top);
    EXPECT_NEAR(s.x, 400, 1e-2);
    EXPECT_NEAR(s.y, 400, 1e-2);

    // Right of the camera is right on the screen; behind it z is negative.
    EXPECT_GT(cam->WorldToScreenPoint(ahead + t.right()).x, 400);
    EXPECT_LT(cam->WorldToScreenPoint(t.position() - t.forward() * 4).z, 0);
}

TEST_F(CameraFixture, ScreenPointToRayPassesThroughThePointsThatProjectThere) {
    const Vector3 points[] = {{0, 0, 5}, {4, -1, 8}, {-3, 6, 2}, {10, 2, 30}};
    for (const Vector3& p : points) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        // A point behind the camera has no forward ray through it, so the checks below would mean
        // nothing.
        ASSERT_GT(s.z, 0);
        const Ray ray = cam->ScreenPointToRay(s);
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-4);
        // The ray starts on the near plane and meets p.
        const float along = Vector3::Dot(p - ray.origin, ray.direction);
        EXPECT_NEAR(Vector3::Distance(ray.GetPoint(along), p), 0, 1e-3) << p.x << "," << p.y;
        // Unlike the ray, this needs s.z: the depth picks the one point on the ray that is p.
        EXPECT_NEAR(Vector3::Distance(cam->ScreenToWorldPoint(s), p), 0, 1e-3);
        // Measured along the view axis, because away from the centre the slanted distance to the
        // near plane is longer.
        EXPECT_NEAR(
            Vector3::Dot(ray.origin - cam->transform().position(), cam->transform().forward()),
            cam->nearClipPlane, 1e-4);
    }
}

TEST_F(CameraFixture, PixelSizeComesFromTheTargetTextureElseTheScreen) {
    EXPECT_EQ(cam->pixelWidth(), 800);
    EXPECT_EQ(cam->pixelHeight(), 400);
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    EXPECT_EQ(cam->pixelWidth(), 200);
    EXPECT_EQ(cam->pixelHeight(), 100);
    // The centre of the view lands in the centre of the target.
    const Vector3 s =
        cam->WorldToScreenPoint(cam->transform().position() + cam->transform().forward() * 3);
    EXPECT_NEAR(s.x, 100, 1e-2);
    EXPECT_NEAR(s.y, 50, 1e-2);
}

TEST_F(CameraFixture, SeesHonoursTheViewVolumeTheMaskAndPerLayerCullDistances) {
    const Transform& t = cam->transform();
    const Vector3 at20 = t.position() + t.forward() * 20;
    cam->farClipPlane = 100;
    EXPECT_TRUE(cam->Sees(at20, 0.5f, 0));
    EXPECT_FALSE(cam->Sees(t.position() - t.forward() * 20, 0.5f, 0));  // behind
    // At 20 m the view reaches 20 * tan(30°) * 2, about 23 m, to either side (the screen is twice
    // as wide as high). 40 m is outside for a radius of 0.5, while a radius of 30 reaches back in.
    EXPECT_FALSE(cam->Sees(at20 + t.right() * 40, 0.5f, 0));            // far to the side
    EXPECT_TRUE(cam->Sees(at20 + t.right() * 40, 30, 0));               // but large enough
    EXPECT_FALSE(cam->Sees(t.position() + t.forward() * 150, 1, 0));    // beyond far

    cam->layerCullDistances[9] = 10;
    EXPECT_FALSE(cam->Sees(at20, 0.5f, 9));
    EXPECT_TRUE(cam->Sees(t.position() + t.forward() * 8, 0.5f, 9));
    EXPECT_FLOAT_EQ(cam->CullDistance(9), 10);
    // A layer without a distance of its own falls back to farClipPlane.
    EXPECT_FLOAT_EQ(cam->CullDistance(3), 100);

    // One bit per layer: this clears layer 4 and leaves the others seen.
    cam->cullingMask = ~(1 << 4);
    EXPECT_FALSE(cam->Sees(at20, 0.5f, 4));
    EXPECT_TRUE(cam->Sees(at20, 0.5f, 5));
}

TEST(CameraMain, IsTheFirstEnabledCameraTaggedMainCamera) {
    World world;
    GameObject& other = world.CreateObject("Other");
    other.AddComponent<Camera>();
    // Being enabled is not enough; the tag is needed too.
    EXPECT_EQ(Camera::main(world), nullptr);
    GameObject& a = world.CreateObject("A");
    a.tag = "MainCamera";
    auto& ca = a.AddComponent<Camera>();
    GameObject& b = world.CreateObject("B");
    b.tag = "MainCamera";
    auto& cb = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &ca);
    // The answer is looked up at each call, so the next tagged camera takes over at once.
    ca.SetEnabled(false);
    EXPECT_EQ(Camera::main(world), &cb);
}

}  // namespace

namespace {

// With these numbers the free place is 8 m behind the target and 3 m up: (10 - 8, 2 + 3, 5) = (2,
// 5, 5). The look point is 1 m above the target: (10, 3, 5).
struct RigFixture : ::testing::Test {
    Engine::World world;
    Engine::GameObject& target = world.CreateObject("Target");
    Engine::GameObject& camera = world.CreateObject("Camera");
    Engine::ThirdPersonCamera* rig = nullptr;
    void SetUp() override {
        target.transform().SetPosition({10, 2, 5});
        target.transform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));  // facing +x
        // Far from the free place, so that a first step which glides instead of jumping is
        // noticed.
        camera.transform().SetPosition({0, 50, 0});
        rig = &camera.AddComponent<Engine::ThirdPersonCamera>();
        rig->target = &target.transform();
        rig->distance = 8;
        rig->height = 3;
        rig->lookHeight = 1;
        rig->sharpness = 4;
    }
    Engine::Vector3 At() const { return camera.transform().position(); }
};

void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RigFixture, StartsBehindAndAboveTheTargetLookingJustAboveIt) {
    world.Step(0.1);
    ExpectNear(At(), {2, 5, 5});
    const Engine::Vector3 look = (Engine::Vector3{10, 3, 5} - At()).normalized();
    ExpectNear(camera.transform().forward(), look);
}

TEST_F(RigFixture, FollowsByTheDampedFractionOfRealTimeAlsoWhilePaused) {
    // Settles the camera at (2, 5, 5), so the damping below starts from a known place.
    world.Step(0.1);
    target.transform().SetPosition({10, 2, 25});  // 20 m along z
    world.time().SetTimeScale(0);
    world.Step(0.25);
    // 4 * 0.25 = 1, so k = 1 - 1/e, about 0.632, and z goes from 5 to about 17.6. Scaled time
    // would be 0 here and leave the camera at 5.
    const float k = 1 - std::exp(-4 * 0.25f);
    ExpectNear(At(), {2, 5, 5 + 20 * k});
    // Ten more seconds at sharpness 4 leave e^-40 of the gap, far below the tolerance.
    for (int i = 0; i < 100; ++i)
        world.Step(0.1);
    ExpectNear(At(), rig->WantedPosition());
    ExpectNear(At(), {2, 5, 25});
}

TEST_F(RigFixture, ATargetFacingStraightUpKeepsTheLastDirectionAndNoTargetStaysPut) {
    world.Step(0.1);
    // Facing straight up leaves no horizontal direction to stand behind, so the earlier +x has to
    // serve.
    target.transform().SetRotation(Engine::Quaternion::Euler(-90, 0, 0));
    rig->Snap();
    world.Step(0.1);
    ExpectNear(At(), {2, 5, 5});

    rig->target = nullptr;
    camera.transform().SetPosition({1, 1, 1});
    world.Step(0.1);
    ExpectNear(At(), {1, 1, 1});
}

}  // namespace

namespace {

TEST_F(RigFixture, AWallBetweenTheCameraAndTheTargetPullsTheCameraInFrontOfIt) {
    // The look point is (10, 3, 5) and the free place (2, 5, 5): a wall across x = 6.
    Engine::GameObject& wall = world.CreateObject("Wall");
    // Must match the bit set in obstacleMask below, or the wall is ignored.
    wall.layer = 9;
    wall.transform().SetPosition({6, 3, 5});
    wall.AddComponent<Engine::BoxCollider>().SetSize({0.2f, 20, 20});
    rig->obstacleMask = 1 << 9;
    rig->obstacleMargin = 0.5f;
    world.Step(0.1);
    // The ray from the look point meets the wall's face at x = 6.1; the camera stands 0.5 m
    // short of it, on the ray, still looking at the target.
    const Engine::Vector3 look{10, 3, 5};
    const Engine::Vector3 dir = (Engine::Vector3{2, 5, 5} - look).normalized();
    const float toFace = (6.1f - 10) / dir.x;
    // dir.x is about -0.970, so the face is -3.9 / -0.970 = 4.02 m along the ray and the camera
    // stands at 3.52 m, about (6.59, 3.85, 5).
    ExpectNear(At(), look + dir * (toFace - 0.5f), 2e-2f);
    ExpectNear(camera.transform().forward(), dir * -1.0f, 1e-3f);

    // Other layers do not block; with the wall gone it is back at the free place.
    rig->obstacleMask = 1 << 10;
    // One step brings it all the way back: the return from an obstacle is not damped.
    world.Step(0.1);
    ExpectNear(At(), {2, 5, 5});
}

}  // namespace
