#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraOrbitInput.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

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

TEST_F(RigFixture, AWallBetweenTheCameraAndTheTargetPullsTheCameraInFrontOfItAtOnce) {
    // The look point is (10, 3, 5) and the free place (2, 5, 5): a wall across x = 6.
    Engine::GameObject& wall = world.CreateObject("Wall");
    wall.layer = 9;
    wall.transform().SetPosition({6, 3, 5});
    wall.AddComponent<Engine::BoxCollider>().SetSize({0.2f, 20, 20});
    rig->obstacleMask = 1 << 9;
    rig->obstacleMargin = 0.5f;
    rig->collisionRadius = 0;  // a ray
    world.Step(0.1);
    world.Step(0.1);
    // The ray from the look point meets the wall's face at x = 6.1; the camera stands 0.5 m
    // short of it, on the ray, still looking at the target.
    const Engine::Vector3 look{10, 3, 5};
    const Engine::Vector3 dir = (Engine::Vector3{2, 5, 5} - look).normalized();
    const float toFace = (6.1f - 10) / dir.x;
    ExpectNear(At(), look + dir * (toFace - 0.5f), 2e-2f);
    ExpectNear(camera.transform().forward(), dir * -1.0f, 1e-3f);
    EXPECT_TRUE(rig->pulledIn());

    // Other layers do not block: the camera eases back out, not in one jump, and settles at
    // the free place.
    rig->obstacleMask = 1 << 10;
    world.Step(0.1);
    const float afterOne = rig->currentDistance();
    EXPECT_GT(afterOne, toFace - 0.5f + 0.1f);
    EXPECT_LT(afterOne, rig->freeDistance() - 0.5f);
    for (int i = 0; i < 40; ++i)
        world.Step(0.1);
    ExpectNear(At(), {2, 5, 5}, 1e-2f);
    EXPECT_FALSE(rig->pulledIn());
}

TEST_F(RigFixture, ACrownOnTheWayPullsTheSphereInFrontOfItAndItEasesBackOutWhenItIsGone) {
    // A crown (a sphere of 1.5 m) hanging over the boom between look point and camera.
    Engine::GameObject& crown = world.CreateObject("Crown");
    crown.layer = 9;
    crown.transform().SetPosition({6, 4.5f, 5.6f});
    crown.AddComponent<Engine::SphereCollider>().SetRadius(1.5f);
    rig->obstacleMask = 1 << 9;
    rig->collisionRadius = 0.3f;
    rig->obstacleMargin = 0.1f;
    world.Step(0.1);
    auto& physics = world.Service<Engine::Physics>();
    EXPECT_TRUE(rig->pulledIn());
    EXPECT_LT(rig->currentDistance(), 4.5f);
    EXPECT_FALSE(physics.CheckSphere(At(), 0.3f, 1 << 9));  // not inside the crown
    ASSERT_TRUE(rig->obstacle());
    EXPECT_EQ(rig->obstacle()->gameObject().name, "Crown");
    ExpectNear(camera.transform().forward(), (Engine::Vector3{10, 3, 5} - At()).normalized());
    const float held = rig->currentDistance();

    crown.SetActive(false);
    std::vector<float> out;
    for (int i = 0; i < 30; ++i) {
        world.Step(0.1);
        out.push_back(rig->currentDistance());
    }
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_GE(out[i], out[i - 1]);  // steadily out, never back in
    EXPECT_LT(out[0] - held, 0.5f * (rig->freeDistance() - held));
    EXPECT_NEAR(out.back(), rig->freeDistance(), 0.05f);
    EXPECT_EQ(rig->obstacle(), nullptr);
    ExpectNear(At(), {2, 5, 5}, 5e-2f);
}

TEST_F(RigFixture, TheCameraNeverEndsInsideTheGroundOrAnObstacleAroundTheTarget) {
    auto& physics = world.Service<Engine::Physics>();
    Engine::GameObject& ground = world.CreateObject("Ground");
    ground.layer = 9;
    ground.transform().SetPosition({0, 1.5f, 0});  // top at y = 2, the target's feet
    ground.AddComponent<Engine::BoxCollider>().SetSize({200, 1, 200});
    rig->obstacleMask = 1 << 9;
    world.Step(0.1);
    // Tilted as low as it goes, the boom points below the target's feet.
    rig->Orbit(0, -90);
    for (int i = 0; i < 20; ++i) {
        world.Step(0.1);
        ASSERT_FALSE(physics.CheckSphere(At(), rig->collisionRadius, 1 << 9)) << i;
    }
    EXPECT_TRUE(rig->pulledIn());
    EXPECT_GT(At().y, 2 + rig->collisionRadius - 1e-2f);

    // A hedge around the target's head and 2 m of the boom: the sweep starts inside it and sees
    // nothing, and the camera still does not end inside.
    rig->Orbit(0, 90);
    Engine::GameObject& hedge = world.CreateObject("Hedge");
    hedge.layer = 9;
    hedge.transform().SetPosition({9, 3, 5});
    hedge.AddComponent<Engine::BoxCollider>().SetSize({4, 2, 2});
    for (int i = 0; i < 30; ++i) {
        world.Step(0.1);
        ASSERT_FALSE(physics.CheckSphere(At(), rig->collisionRadius, 1 << 9)) << i;
    }
}

TEST_F(RigFixture, ASharpTurnSwingsTheCameraAroundTheTargetQuickly) {
    world.Step(0.1);
    // Facing +x: the camera is at (2, 5, 5). The target turns about to face -x.
    target.transform().SetRotation(Engine::Quaternion::Euler(0, -90, 0));
    const Engine::Vector3 feet{10, 2, 5};
    auto flat = [&](Engine::Vector3 p) { return Engine::Vector2{p.x - feet.x, p.z - feet.z}; };
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0 / 30);
        // Around it on the boom, never cutting across it.
        EXPECT_NEAR(flat(At()).magnitude(), 8, 0.05f) << i;
    }
    for (int i = 0; i < 5; ++i)
        world.Step(1.0 / 30);
    // A quarter second after the turn the camera is within 20 degrees of behind it (+x side).
    const Engine::Vector2 now = flat(At()).normalized();
    EXPECT_GT(now.x, std::cos(20 * Engine::kDeg2Rad));
    for (int i = 0; i < 30; ++i)
        world.Step(1.0 / 30);
    ExpectNear(At(), {18, 5, 5}, 1e-2f);
}

TEST_F(RigFixture, OrbitTurnsTheBoomWithinItsLimitsAndEasesBackBehindOnlyOnceTheTargetMoves) {
    world.Step(0.1);
    rig->sharpness = rig->turnSharpness = 1000;  // follow rigidly: positions read exactly
    rig->Orbit(90, 0);                           // clockwise seen from above
    world.Step(0.1);
    // Behind a target facing +x is -x; a quarter turn clockwise from there is +z.
    ExpectNear(At(), {10, 5, 13});
    // Tilting is held within the elevation limits.
    rig->Orbit(0, 200);
    world.Step(0.1);
    const float boom = std::sqrt(8.0f * 8.0f + 3.0f * 3.0f);
    EXPECT_NEAR(At().y - 2, boom * std::sin(rig->maxPitch * Engine::kDeg2Rad), 1e-2f);
    rig->Orbit(0, -1000);
    world.Step(0.1);
    EXPECT_NEAR(At().y - 2, boom * std::sin(rig->minPitch * Engine::kDeg2Rad), 1e-2f);
    rig->Orbit(0, -rig->orbitPitch());
    // The orbit is kept relative to the target: a target turning by 90 degrees takes it along.
    target.transform().SetRotation(Engine::Quaternion::Euler(0, 180, 0));  // facing -z
    world.Step(0.1);
    ExpectNear(At(), {18, 5, 5}, 1e-2f);  // behind is +z, a quarter turn on is +x
    // A target that stands still keeps the orbit however long nobody touches it...
    for (int i = 0; i < 50; ++i)
        world.Step(0.1);
    EXPECT_NEAR(rig->orbitYaw(), 90, 1e-3f);
    // ...one that moves keeps it for the delay, then the camera eases back behind it.
    rig->Orbit(0, 0);
    Engine::Vector3 p = target.transform().position();
    for (int i = 0; i < 15; ++i) {
        p.z -= 0.3f;  // 3 m/s
        target.transform().SetPosition(p);
        world.Step(0.1);
    }
    EXPECT_NEAR(rig->orbitYaw(), 90, 1e-3f);  // 1.5 s: still within the delay
    for (int i = 0; i < 60; ++i) {
        p.z -= 0.3f;
        target.transform().SetPosition(p);
        world.Step(0.1);
    }
    EXPECT_LT(std::abs(rig->orbitYaw()), 5);
    ExpectNear(At(), p + Engine::Vector3{0, 3, 8}, 0.8f);
}

}  // namespace

namespace {

// The orbit input on the rig's camera, on an 800 x 600 screen with a "joystick" image over its
// lower left quarter.
struct OrbitInputFixture : RigFixture {
    Engine::CameraOrbitInput* orbit = nullptr;
    Engine::Input& input = world.Service<Engine::Input>();
    void SetUp() override {
        RigFixture::SetUp();
        world.Service<Engine::Application>().SetScreenSize(800, 600);
        Engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();  // 800 x 600 reference
        Engine::GameObject& stick = world.CreateObject("Joystick", &canvas.transform());
        auto& rt = stick.AddComponent<Engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.sizeDelta = {400, 300};
        stick.AddComponent<Engine::Image>();
        orbit = &camera.AddComponent<Engine::CameraOrbitInput>();
        orbit->mouseDegreesPerPixel = 0.5f;
        orbit->touchDegreesPerScreen = 200;  // 0.25 degrees per pixel
        input.MouseMove({600, 400});
        world.Step(0.1);
    }
    void MouseTo(Engine::Vector2 p) {
        input.MouseMove(p);
        world.Step(0.1);
    }
};

TEST_F(OrbitInputFixture, ARightDragOrbitsAndALeftDragOnlyOffTheUiAndPastTheThreshold) {
    // Right button, from anywhere: 40 px right and 20 px up turn 20 degrees and tilt -10.
    input.MouseButton(1, true);
    world.Step(0.1);
    MouseTo({620, 410});
    MouseTo({640, 420});
    EXPECT_NEAR(rig->orbitYaw(), 20, 1e-3f);
    EXPECT_NEAR(rig->orbitPitch(), -10, 1e-3f);
    input.MouseButton(1, false);
    MouseTo({700, 420});
    EXPECT_NEAR(rig->orbitYaw(), 20, 1e-3f);

    // Left button: a click that barely moves (an attack) leaves the camera alone...
    input.MouseButton(0, true);
    world.Step(0.1);
    MouseTo({704, 421});
    EXPECT_FALSE(orbit->orbiting());
    EXPECT_NEAR(rig->orbitYaw(), 20, 1e-3f);
    // ...a drag past the threshold turns it by the whole way from the press.
    MouseTo({720, 420});
    EXPECT_TRUE(orbit->orbiting());
    EXPECT_NEAR(rig->orbitYaw(), 30, 1e-3f);
    input.MouseButton(0, false);
    world.Step(0.1);

    // A left drag that starts on a UI graphic does not orbit.
    MouseTo({100, 100});
    input.MouseButton(0, true);
    world.Step(0.1);
    MouseTo({200, 150});
    EXPECT_FALSE(orbit->orbiting());
    EXPECT_NEAR(rig->orbitYaw(), 30, 1e-3f);
    input.MouseButton(0, false);
    world.Step(0.1);
}

TEST_F(OrbitInputFixture, OneFingerOnTheFreePartOrbitsAndTheJoysticksFingerDoesNot) {
    // A thumb on the joystick moves without turning the camera.
    input.TouchBegan(1, {100, 100});
    world.Step(0.1);
    input.TouchMoved(1, {180, 140});
    world.Step(0.1);
    EXPECT_FLOAT_EQ(rig->orbitYaw(), 0);
    // A second finger on the free part turns it: 80 px left is 20 degrees to the left.
    input.TouchBegan(2, {600, 300});
    world.Step(0.1);
    input.TouchMoved(2, {520, 300});
    input.TouchMoved(1, {200, 160});
    world.Step(0.1);
    EXPECT_NEAR(rig->orbitYaw(), -20, 1e-3f);
    EXPECT_TRUE(orbit->orbiting());
    // A third finger on the free part does nothing while the second one orbits.
    input.TouchBegan(3, {700, 500});
    world.Step(0.1);
    input.TouchMoved(3, {500, 500});
    world.Step(0.1);
    EXPECT_NEAR(rig->orbitYaw(), -20, 1e-3f);
    input.TouchEnded(2, {520, 300});
    input.TouchEnded(3, {500, 500});
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_FALSE(orbit->orbiting());

    // While the game is paused nothing orbits.
    world.time().SetTimeScale(0);
    input.TouchBegan(4, {600, 300});
    world.Step(0.1);
    input.TouchMoved(4, {500, 300});
    world.Step(0.1);
    EXPECT_NEAR(rig->orbitYaw(), -20, 1e-3f);
}

}  // namespace

namespace {

// Something drawn, on `layer`, with a sphere collider of `radius` at `at` on the object itself
// or (volumeOfItsOwn) on a child of its own that draws nothing; two parts drawn under it.
struct Drawn {
    Engine::GameObject* root = nullptr;
    std::vector<Engine::Renderer*> parts;
};

Drawn MakeDrawn(Engine::World& world, const char* name, int layer, Engine::Vector3 at, float radius,
                bool volumeOfItsOwn = false) {
    Drawn d;
    d.root = &world.CreateObject(name);
    d.root->transform().SetPosition(at);
    Engine::GameObject* holder = d.root;
    if (volumeOfItsOwn) {
        holder = &world.CreateObject("SightVolume", &d.root->transform());
    } else {
        d.root->layer = layer;
    }
    holder->layer = layer;
    holder->AddComponent<Engine::SphereCollider>().SetRadius(radius);
    for (const char* part : {"Head", "Body"}) {
        Engine::GameObject& look = world.CreateObject(part, &d.root->transform());
        auto& r = look.AddComponent<Engine::MeshRenderer>();
        r.mesh = Engine::Shapes::Box({radius, radius, radius}, Engine::Color::white());
        d.parts.push_back(&r);
    }
    return d;
}

constexpr int kGround = 9, kFoliage = 15, kSeeThrough = 18;

// The look point is (10, 3, 5), the free place (2, 5, 5): the line of sight runs along -x,
// rising 0.25 m a metre.
struct FadeFixture : RigFixture {
    void SetUp() override {
        RigFixture::SetUp();
        rig->obstacleMask = 1 << kGround;
        rig->fadeMask = 1 << kFoliage | 1 << kSeeThrough;
        rig->fadeSeconds = 0.2f;
        rig->fadedOpacity = 0.3f;
        rig->nearFadeDistance = 1;  // fainter only within 2 m of the camera
        camera.AddComponent<Engine::Camera>();
        world.Step(0.05);
    }
    float Opacity(const Drawn& d) const { return d.parts.front()->opacity; }
};

TEST_F(FadeFixture, ACrownAndAFamilyMemberInTheWayFadeOverAFifthOfASecondAndTheCameraStaysOut) {
    // A crown over the line 4 m before the camera, a family member just behind the target (its
    // volume on an object of its own), and a crown off to the side.
    const Drawn crown = MakeDrawn(world, "Crown", kFoliage, {6, 4, 5}, 1.0f);
    const Drawn member = MakeDrawn(world, "Consort", kSeeThrough, {8.5f, 3.3f, 5}, 0.5f, true);
    const Drawn aside = MakeDrawn(world, "Crown", kFoliage, {6, 4, 12}, 1.0f);
    // A bare prop in the way among others on its layer stands for none of its neighbours.
    Engine::GameObject& props = world.CreateObject("Props");
    props.layer = kFoliage;
    Engine::GameObject& bare = world.CreateObject("Tree", &props.transform());
    bare.layer = kFoliage;
    bare.transform().SetPosition({7, 3.8f, 5});
    bare.AddComponent<Engine::SphereCollider>().SetRadius(0.3f);
    Engine::GameObject& neighbour = world.CreateObject("Other", &props.transform());
    neighbour.transform().SetPosition({6, 4, -20});
    auto& neighbourLook = neighbour.AddComponent<Engine::MeshRenderer>();
    neighbourLook.mesh = Engine::Shapes::Box({1, 1, 1}, Engine::Color::white());
    // The target's own body on a faded layer is never faded.
    target.layer = kFoliage;
    auto& body = target.AddComponent<Engine::SphereCollider>();
    body.SetRadius(0.6f);
    body.SetCenter({0, 1, 0});  // around the look point
    auto& own = target.AddComponent<Engine::MeshRenderer>();
    own.mesh = Engine::Shapes::Box({1, 1, 1}, Engine::Color::white());

    world.Step(0.1);
    EXPECT_NEAR(Opacity(crown), 0.5f, 1e-3f);  // halfway out after a tenth of a second
    EXPECT_NEAR(Opacity(member), 0.5f, 1e-3f);
    world.Step(0.1);
    for (const Drawn* d : {&crown, &member})
        for (const Engine::Renderer* part : d->parts)
            EXPECT_NEAR(part->opacity, 0.3f, 1e-3f) << d->root->name;
    EXPECT_EQ(Opacity(aside), 1);
    EXPECT_EQ(own.opacity, 1);
    EXPECT_EQ(neighbourLook.opacity, 1);
    EXPECT_EQ(rig->faded().size(), 4u);
    EXPECT_EQ(rig->fading().size(), 3u);  // the crown, the member's volume, the bare prop
    // The camera is where it would be with nothing there.
    EXPECT_FALSE(rig->pulledIn());
    EXPECT_NEAR(rig->currentDistance(), rig->freeDistance(), 1e-3f);
    ExpectNear(At(), {2, 5, 5}, 1e-2f);
    // The faded parts are drawn, marked faded for the backend.
    const Engine::CameraPass pass =
        world.Service<Engine::Rendering>().BuildPass(*camera.GetComponent<Engine::Camera>());
    EXPECT_EQ(std::count_if(pass.items.begin(), pass.items.end(),
                            [](const Engine::DrawItem& i) { return i.opacity < 1; }),
              4);

    // Gone from the way, they come back over a fifth of a second and are let go.
    crown.root->transform().SetPosition({6, 4, -20});
    member.root->transform().SetPosition({8.5f, 3.3f, 20});
    world.Step(0.1);
    EXPECT_NEAR(Opacity(crown), 0.8f, 1e-3f);
    world.Step(0.1);
    EXPECT_EQ(Opacity(crown), 1);
    EXPECT_EQ(Opacity(member), 1);
    EXPECT_TRUE(rig->faded().empty());
}

TEST_F(FadeFixture, WhatTheCameraStandsInGoesOutEntirelyAndDisablingTheRigBringsItBack) {
    // A crown around the camera's place: at the lens it would fill the screen.
    const Drawn crown = MakeDrawn(world, "Crown", kFoliage, {2.5f, 5, 5}, 1.5f);
    world.Step(0.3);
    EXPECT_EQ(Opacity(crown), 0);
    EXPECT_FALSE(rig->pulledIn());
    const Engine::CameraPass pass =
        world.Service<Engine::Rendering>().BuildPass(*camera.GetComponent<Engine::Camera>());
    EXPECT_EQ(pass.items.size(), 0u);  // not drawn at all

    rig->SetEnabled(false);
    EXPECT_EQ(Opacity(crown), 1);
    EXPECT_EQ(crown.parts.back()->opacity, 1);
}

TEST_F(FadeFixture, AHillInTheWayStillPullsTheCameraInAndOneRightBehindTheTargetLiftsIt) {
    // A hill (on the ground layer) across the line 5 m out, drawn: it is not faded.
    const Drawn hill = MakeDrawn(world, "Hill", kGround, {5, 2, 5}, 2.5f);
    world.Step(0.1);
    EXPECT_TRUE(rig->pulledIn());
    EXPECT_LT(rig->currentDistance(), rig->freeDistance() - 2);
    EXPECT_GE(rig->currentDistance(), rig->minDistance - 1e-3f);
    EXPECT_EQ(Opacity(hill), 1);
    EXPECT_TRUE(rig->faded().empty());

    // A bank right behind the target, up to the look point's height: the camera keeps its
    // minimum distance and rises over the bank instead of going into the target's back.
    hill.root->transform().SetPosition({0, 0, 0});
    Engine::GameObject& bank = world.CreateObject("Bank");
    bank.layer = kGround;
    bank.transform().SetPosition({5, 2.65f, 5});
    bank.AddComponent<Engine::BoxCollider>().SetSize({8.6f, 3.7f, 10});  // x 0.7..9.3, top 4.5
    for (int i = 0; i < 10; ++i)
        world.Step(0.1);
    EXPECT_TRUE(rig->pulledIn());
    EXPECT_NEAR(rig->currentDistance(), rig->minDistance, 1e-3f);
    EXPECT_FALSE(
        world.Service<Engine::Physics>().CheckSphere(At(), rig->collisionRadius, 1 << kGround));
    EXPECT_GT(At().y, 4.5f);
}

}  // namespace
