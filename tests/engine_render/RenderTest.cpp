/*
 * Checks visibility callbacks, materials, generated shapes and terrain, blend shapes, render
 * textures and the order of camera passes. The visibility tests share a fixture that steps the
 * world one frame at a time while probes on the target write their callbacks into one list. The
 * shape tests look at meshes directly and need no world, and the others build a small one of their
 * own. Where it matters what was drawn, a test reads the frames and passes kept by the headless
 * backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {

using namespace Engine;

// Records the visibility callbacks its object receives.
struct VisibilityProbe : Component {
    // Must be set before the first frame, since the callbacks use it unchecked. Probes that share
    // one list also record the order in which they were called.
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    void OnBecameVisible() override { calls->push_back(tag + ":visible"); }
    void OnBecameInvisible() override { calls->push_back(tag + ":invisible"); }
};

struct VisibilityFixture : ::testing::Test {
    World world;
    std::vector<std::string> calls;
    Camera* cam = nullptr;
    MeshRenderer* renderer = nullptr;
    GameObject* target = nullptr;

    void SetUp() override {
        world.Service<Application>().SetScreenSize(640, 480);
        // Asked for before the target exists, so the service is there when the renderer is added.
        world.Service<Rendering>();
        GameObject& c = world.CreateObject("Camera");
        cam = &c.AddComponent<Camera>();  // at the origin, looking along +z
        target = &world.CreateObject("Target");
        target->transform().SetPosition({0, 0, 10});
        renderer = &target->AddComponent<MeshRenderer>();
        renderer->mesh = Shapes::Box({1, 1, 1}, Color::white());
        // Two probes on one object show that each component is called, and in the order in which
        // they were added.
        for (const char* tag : {"a", "b"}) {
            auto& p = target->AddComponent<VisibilityProbe>();
            p.calls = &calls;
            p.tag = tag;
        }
    }
    void Frame() { world.Step(1.0 / 60); }
};

TEST_F(VisibilityFixture, EnteringAndLeavingTheViewCallEveryComponentOnce) {
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:visible", "b:visible"}));
    EXPECT_TRUE(renderer->isVisible());
    Frame();
    EXPECT_EQ(calls.size(), 2u);  // no repeats while it stays in view

    calls.clear();
    // Moving the target is enough; the next frame works out its visibility anew.
    target->transform().SetPosition({0, 0, -10});  // behind the camera
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:invisible", "b:invisible"}));
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(VisibilityFixture, SkippedFramesKeepVisibilityAndDrawNowDrawsTheCurrentOne) {
    HeadlessRenderBackend* h = world.Service<Rendering>().headless();
    ASSERT_NE(h, nullptr);
    // Draws the first of every three frames, here frames 0 and 3. Frame 4, in which the target
    // leaves, is therefore one of the skipped ones.
    world.Service<Rendering>().SetDrawEvery(3);
    std::vector<bool> drew;
    for (int i = 0; i < 6; ++i) {
        if (i == 4) target->transform().SetPosition({0, 0, -10});  // leaves the view
        Frame();
        drew.push_back(world.Service<Rendering>().drewLastFrame());
    }
    EXPECT_EQ(drew, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(h->frames, 2);
    // The frame it left the view in was not drawn, yet its callbacks came in that frame.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a:visible", "b:visible", "a:invisible", "b:invisible"}));
    // Draws at once, outside the rhythm, which makes the third frame.
    world.Service<Rendering>().Draw();
    EXPECT_EQ(h->frames, 3);
    ASSERT_EQ(h->passes.size(), 1u);
    EXPECT_EQ(h->passes[0].items, 0u);  // drawn as it is now: the box is out of view
}

TEST_F(VisibilityFixture, DisablingTheRendererOrTheCameraMakesItInvisible) {
    Frame();
    calls.clear();
    renderer->SetEnabled(false);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:invisible", "b:invisible"}));
    // Brings the target back into view and then drops those calls, so the list holds only what
    // disabling the camera causes.
    renderer->SetEnabled(true);
    Frame();
    calls.clear();
    cam->SetEnabled(false);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:invisible", "b:invisible"}));
}

TEST_F(VisibilityFixture, AnyEnabledCameraCountsAndCullDistancesApply) {
    target->layer = 7;
    cam->layerCullDistances[7] = 5;  // the target at 10 m is culled
    Frame();
    // A target that was never seen gets no invisible call either: only a change is reported.
    EXPECT_TRUE(calls.empty());
    // The target is 10 m in front of this camera too, but the short distance for layer 7 was set
    // on the first camera only, so this one sees it.
    GameObject& second = world.CreateObject("Second");
    second.transform().SetPosition({0, 0, 20});
    second.transform().SetRotation(Quaternion::Euler(0, 180, 0));  // looks back at the target
    auto& cam2 = second.AddComponent<Camera>();
    // A camera that draws into a texture counts for visibility just as one for the screen does.
    cam2.targetTexture = std::make_shared<RenderTexture>(64, 64);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:visible", "b:visible"}));
}

TEST_F(VisibilityFixture, AHandlerThatDestroysTheObjectIsSafe) {
    struct Destroyer : Component {
        void OnBecameVisible() override { world().Destroy(gameObject()); }
    };
    // Added after the two probes, so both have had their call by the time the object is destroyed.
    target->AddComponent<Destroyer>();
    Frame();
    EXPECT_FALSE(target->IsAlive());
    Frame();  // the destroyed renderer is simply gone
    // The list still ends with the visible calls: destroying the object brings no invisible ones.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:visible", "b:visible"}));
}

TEST(Materials, RendererMaterialIsACopyAndTheSharedOneIsNeverChanged) {
    World world;
    auto shared = std::make_shared<Material>("Body", Color{1, 0, 0, 1});
    auto skin = std::make_shared<Texture2D>("skin", 2, 2);
    shared->SetMainTexture(skin);
    GameObject& a = world.CreateObject("A");
    auto& ra = a.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(shared);
    GameObject& b = world.Instantiate(a);
    auto* rb = b.GetComponent<MeshRenderer>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->sharedMaterial(), shared);  // a copy of the object shares the material

    // The first call makes a copy for this renderer and puts it in the place of the shared one, so
    // from here on sharedMaterial() returns the copy.
    Material& own = ra.material();
    EXPECT_NE(ra.sharedMaterial(), shared);
    // Later calls return the same object, so a reference kept from the first one still reaches the
    // material in use.
    EXPECT_EQ(&ra.material(), &own);  // made once
    EXPECT_EQ(own.name, "Body");
    EXPECT_EQ(own.mainTexture(), skin);
    // Changes both the colour and the texture of the copy. Neither may show in the original, which
    // the other renderer still uses.
    own.color = Color{0, 1, 0, 1};
    own.SetTexture(Material::kMainTex, std::make_shared<Texture2D>("other", 1, 1));
    EXPECT_EQ(shared->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->mainTexture(), skin);
    EXPECT_EQ(rb->sharedMaterial()->color, (Color{1, 0, 0, 1}));

    // Two explicit copies are two materials.
    ra.SetMaterial(std::make_shared<Material>(*shared));
    // Holding the first copy keeps it alive. If it were freed, the second could get the same
    // address and the comparison below would prove nothing.
    MaterialPtr first = ra.sharedMaterial();
    ra.SetMaterial(std::make_shared<Material>(*shared));
    EXPECT_NE(ra.sharedMaterial(), first);
    EXPECT_EQ(&ra.material(), ra.sharedMaterial().get());  // given as its own: no further copy

    EXPECT_FALSE(shared->HasTexture("_BumpMap"));
    // Setting null takes the texture away again, and reading it then gives null.
    shared->SetTexture(Material::kMainTex, nullptr);
    EXPECT_EQ(shared->mainTexture(), nullptr);
}

// Every triangle's normal points away from the shape's centre (convex parts).
void ExpectOutwardNormals(const Mesh& mesh, Vector3 center) {
    // Fatal checks come first, as the loop relies on valid indices and an empty mesh would pass it
    // without testing anything. ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(mesh.IsValid());
    ASSERT_GT(mesh.triangleCount(), 0);
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const auto i = static_cast<std::size_t>(t) * 3;
        // The middle of the triangle. Seen from a point inside a convex shape it lies outward, so
        // a normal facing out has a positive dot product with that direction.
        const Vector3 c = (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
                           mesh.positions[mesh.indices[i + 2]]) /
                          3;
        // The normal of the first corner stands for the whole triangle.
        EXPECT_GT(Vector3::Dot(mesh.normals[mesh.indices[i]], c - center), 0) << mesh.name;
    }
}

TEST(Shapes, SimpleShapesHaveTheirSizeOutwardNormalsAndTheirColour) {
    const Color red{1, 0, 0, 1};
    MeshPtr box = Shapes::Box({2, 1, 4}, red);
    // The box stands on the ground instead of around the origin: with a height of 1 its centre is
    // at 0.5.
    ExpectOutwardNormals(*box, {0, 0.5f, 0});
    EXPECT_NEAR(box->bounds().size().x, 2, 1e-5);
    EXPECT_NEAR(box->bounds().size().z, 4, 1e-5);
    EXPECT_NEAR(box->bounds().min().y, 0, 1e-5);
    // Six sides of two triangles.
    EXPECT_EQ(box->triangleCount(), 12);
    for (const Color& c : box->colors)
        EXPECT_EQ(c, red);

    MeshPtr sphere = Shapes::Sphere(1.5f, red);
    // The sphere is centred on the origin, so its extent, half its size, is the radius.
    ExpectOutwardNormals(*sphere, {});
    EXPECT_NEAR(sphere->bounds().extents.y, 1.5f, 1e-4);

    MeshPtr cone = Shapes::Cone(1, 3, red);
    // A quarter of the height of 3, which is well inside the cone.
    ExpectOutwardNormals(*cone, {0, 0.75f, 0});
    EXPECT_NEAR(cone->bounds().max().y, 3, 1e-5);

    MeshPtr capsule = Shapes::Capsule(0.5f, 3, red);
    EXPECT_TRUE(capsule->IsValid());
    EXPECT_NEAR(capsule->bounds().min().y, 0, 1e-4);
    EXPECT_NEAR(capsule->bounds().max().y, 3, 1e-4);

    MeshPtr tree = Shapes::Tree(0.4f, 8, red, Color::white());
    // The crown may miss the given height by half a metre, unlike the exact shapes above.
    EXPECT_NEAR(tree->bounds().max().y, 8, 0.5f);
}

TEST(Shapes, AQuadrupedHasTheGivenProportionsAndFacesForward) {
    QuadrupedShape s;
    s.body = {0.6f, 1.0f, 2.0f};  // width, height, length
    s.tail = 0.5f;
    s.color = {0.8f, 0.4f, 0.1f, 1};
    MeshPtr m = Shapes::Quadruped(s);
    ASSERT_TRUE(m->IsValid());
    const Bounds& b = m->bounds();
    EXPECT_NEAR(b.min().y, 0, 0.02f);     // stands on the ground
    // The wide margin leaves room for the ears above the body's height of 1.
    EXPECT_NEAR(b.max().y, 1.0f, 0.35f);  // about its height (with ears)
    EXPECT_GT(b.size().z, 2.0f);          // its length, plus head and tail
    EXPECT_LT(b.size().x, 0.7f);          // its width
    // The head reaches farther forward (+z) than the tail back.
    EXPECT_GT(b.max().z, -b.min().z - 0.01f);
    // Counts the vertices that have exactly the given colour; the rest may be details such as
    // darker parts.
    std::size_t main = 0;
    for (const Color& c : m->colors)
        main += c == s.color;
    EXPECT_GT(main, m->colors.size() / 3);  // mostly its own colour
}

TEST(Shapes, TerrainGroundFollowsTheHeightsAndIsColouredByThem) {
    TerrainSettings settings;
    settings.sizeX = settings.sizeZ = 120;
    settings.cellSize = 4;
    settings.waterLevel = 8;
    const TerrainData t = GenerateTerrain(settings);
    MeshPtr full = Shapes::TerrainGround(t, 1);
    ASSERT_TRUE(full->IsValid());
    // Two triangles for each grid cell, and there is one cell fewer than grid points each way.
    EXPECT_EQ(full->triangleCount(), (t.columns - 1) * (t.rows - 1) * 2);
    MeshPtr half = Shapes::TerrainGround(t, 2);
    // Cells twice as long on both sides leave about a quarter of the triangles. A third gives room
    // for the edges.
    EXPECT_LT(half->triangleCount(), full->triangleCount() / 3);
    // Every vertex lies on the ground at its place.
    for (std::size_t i = 0; i < full->positions.size(); i += 97) {
        // Mesh positions are relative to the terrain's origin, while HeightAt is asked with the
        // origin added.
        const Vector3 p = full->positions[i] + t.origin;
        EXPECT_NEAR(p.y, t.HeightAt(p.x, p.z), 1e-3);
    }
    // Ground never faces sideways or down.
    for (const Vector3& n : full->normals)
        ASSERT_GT(n.y, 0);
    // Underwater ground and dry ground do not share a colour.
    bool wet = false, dry = false;
    Color wetColor, dryColor;
    for (std::size_t i = 0; i < full->positions.size(); ++i) {
        const float y = full->positions[i].y + t.origin.y;
        // Takes the first vertex clearly under water, below 6, and the first clearly dry one,
        // above 14. The margins keep both away from the shore, where the colours blend.
        if (y < settings.waterLevel - 2 && !wet) wet = true, wetColor = full->colors[i];
        if (y > settings.waterLevel + 6 && !dry) dry = true, dryColor = full->colors[i];
    }
    // Dry ground is required, but the generated land need not reach 2 m below the water, so the
    // comparison is made only if such a vertex was found.
    ASSERT_TRUE(dry);
    if (wet) {
        EXPECT_NE(wetColor, dryColor);
    }
}

TEST(Shapes, TheShoreBlendsFromLakeBedToSandToGrassWithoutSteps) {
    // The sum of the differences in red, green and blue; alpha is left out.
    auto distance = [](Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    const float water = 4;
    // Samples at heights 1, 4.3 and 6.5 with the water at 4, one in each of the three bands.
    const Color bed = Shapes::GroundColor(water - 3, 0, water);
    const Color sand = Shapes::GroundColor(water + 0.3f, 0, water);
    const Color grass = Shapes::GroundColor(water + 2.5f, 0, water);
    EXPECT_GT(distance(bed, sand), 0.2f);
    EXPECT_GT(distance(sand, grass), 0.3f);
    EXPECT_EQ(sand, Shapes::GroundColor(water + 0.05f, 0, water));  // the beach at the edge
    // From the lake bed across the water's edge up the bank, 1 cm at a time: no jump anywhere.
    Color last = bed;
    // The largest change between neighbouring samples. `last` starts as the bed's colour made with
    // a second argument of 0 while the loop passes 10, so the first comparison bounds that
    // difference as well.
    float biggest = 0;
    for (float h = water - 3; h <= water + 3; h += 0.01f) {
        const Color c = Shapes::GroundColor(h, 10, water);
        biggest = std::max(biggest, distance(c, last));
        last = c;
    }
    EXPECT_LT(biggest, 0.05f);  // a hard edge between two bands jumps by 0.3 or more
}

TEST(Shapes, EveryTriangleAtAGridPointGivesItTheSameColour) {
    TerrainSettings settings;
    settings.sizeX = settings.sizeZ = 200;
    settings.cellSize = 2;
    settings.waterLevel = 10;  // plenty of shore
    const TerrainData t = GenerateTerrain(settings);
    // Tests the finest grid and one that takes every fourth point, both with a skirt of 2 m.
    for (int step : {1, 4}) {
        MeshPtr m = Shapes::TerrainGround(t, step, {0, 0, 40, 40, 2});
        // Keyed by the exact position. Triangles that meet at a grid point give bit-identical
        // coordinates, so no tolerance is needed.
        std::map<std::tuple<float, float, float>, Color> seen;
        int shared = 0;
        for (std::size_t i = 0; i < m->positions.size(); ++i) {
            const Vector3& p = m->positions[i];
            // emplace keeps the first colour found at a position, and `fresh` is false for each
            // later vertex there, which must then match it.
            auto [it, fresh] = seen.emplace(std::make_tuple(p.x, p.y, p.z), m->colors[i]);
            if (fresh) continue;
            ++shared;
            ASSERT_EQ(it->second, m->colors[i]) << step << ": " << p.x << " " << p.z;
        }
        // Proves that enough vertices do fall on the same spot. If none did, the loop above would
        // have compared nothing.
        EXPECT_GT(shared, 100);
    }
    // The far level's grid points are coloured as the near level's are.
    MeshPtr near = Shapes::TerrainGround(t, 1, {0, 0, 40, 40});
    // Neither of these two blocks has a skirt, so x and z alone name a grid point. With skirts,
    // two heights would share one key.
    MeshPtr far = Shapes::TerrainGround(t, 4, {0, 0, 40, 40});
    std::map<std::pair<float, float>, Color> nearColors;
    for (std::size_t i = 0; i < near->positions.size(); ++i)
        nearColors[{near->positions[i].x, near->positions[i].z}] = near->colors[i];
    // at() throws if a far point is missing from the near grid, so this also checks that the
    // coarse points are a subset of the fine ones.
    for (std::size_t i = 0; i < far->positions.size(); ++i)
        ASSERT_EQ(nearColors.at({far->positions[i].x, far->positions[i].z}), far->colors[i]);
}

TEST(Shapes, TerrainBlocksTileTheGroundAndTheirSkirtsHangBelowTheEdges) {
    TerrainSettings settings;
    settings.sizeX = settings.sizeZ = 120;
    settings.cellSize = 4;
    const TerrainData t = GenerateTerrain(settings);
    const int cells = (t.columns - 1) * (t.rows - 1);
    // Four blocks split at grid point 10 (the last one's ends left open) cover the whole ground.
    int triangles = 0;
    // An end of -1 stands for the last grid point, so the outer blocks need not know the size of
    // the terrain.
    for (const Shapes::GridBlock& b :
         {Shapes::GridBlock{0, 0, 10, 10}, Shapes::GridBlock{10, 0, -1, 10},
          Shapes::GridBlock{0, 10, 10, -1}, Shapes::GridBlock{10, 10, -1, -1}}) {
        MeshPtr m = Shapes::TerrainGround(t, 1, b);
        triangles += m->triangleCount();
        // The right edge of the block in metres, with an open end taken as the last column.
        const float x1 =
            static_cast<float>(b.column1 < 0 ? t.columns - 1 : b.column1) * t.cellSize.x;
        for (const Vector3& p : m->positions) {
            ASSERT_GE(p.x, static_cast<float>(b.column0) * t.cellSize.x - 1e-3f);
            ASSERT_LE(p.x, x1 + 1e-3f);
        }
    }
    // The blocks together have exactly as many triangles as the whole ground, so none is missing
    // and none is made twice along the splits.
    EXPECT_EQ(triangles, cells * 2);

    // A 10 x 10 cell block at step 2 has 5 segments per edge; each hangs as four triangles (a
    // quad, both sides), `skirt` metres below the edge.
    Shapes::GridBlock b{0, 0, 10, 10, 3};
    // The same block without a skirt, as the measure for both the count and the depth.
    MeshPtr plain = Shapes::TerrainGround(t, 2, {0, 0, 10, 10});
    MeshPtr skirted = Shapes::TerrainGround(t, 2, b);
    // Four edges of 5 segments with 4 triangles each add 80.
    EXPECT_EQ(skirted->triangleCount(), plain->triangleCount() + 4 * 5 * 4);
    float lowest = 1e9f;
    for (const Vector3& p : plain->positions)
        lowest = std::min(lowest, p.y);
    float skirtLowest = 1e9f;
    for (const Vector3& p : skirted->positions)
        skirtLowest = std::min(skirtLowest, p.y);
    // The skirt hangs 3 m below the edge, not below the lowest point of the block. This check
    // therefore needs the lowest ground to lie at the edge, or within 0.1 m of that height, which
    // depends on the terrain settings above.
    EXPECT_LT(skirtLowest, lowest - 2.9f);
    EXPECT_GE(skirtLowest, lowest - 3.0f - 1e-3f);
}

TEST(SkinnedMeshRenderer, WeightsMoveVerticesByTheirShareOfEachBlendShape) {
    World world;
    // A copy of the box, because blend shapes are added to it below.
    auto mesh = std::make_shared<Mesh>(*Shapes::Box({1, 1, 1}, Color::white()));
    // A blend shape holds one offset for each vertex, so its list is as long as the positions.
    // Here all vertices share one offset, which keeps the expected result simple.
    BlendShape up{"belly", std::vector<Vector3>(mesh->positions.size(), Vector3{0, 2, 0})};
    BlendShape side{"ears", std::vector<Vector3>(mesh->positions.size(), Vector3{1, 0, 0})};
    mesh->blendShapes = {up, side};
    GameObject& go = world.CreateObject("Body");
    auto& smr = go.AddComponent<SkinnedMeshRenderer>();
    smr.SetSharedMesh(mesh);
    EXPECT_EQ(smr.DrawMesh(), mesh.get());  // all weights 0: the mesh itself

    // Weights are percentages: 50 of an offset of 2 raises y by 1, and 100 of an offset of 1 moves
    // x by 1. The two shapes add up.
    smr.SetBlendShapeWeight(0, 50);
    smr.SetBlendShapeWeight(1, 100);
    EXPECT_FLOAT_EQ(smr.GetBlendShapeWeight(0), 50);
    const Mesh* baked = smr.DrawMesh();
    // The moved vertices go into another mesh, so the shared one keeps its positions and can serve
    // as the reference in the loop.
    ASSERT_NE(baked, mesh.get());
    for (std::size_t i = 0; i < baked->positions.size(); ++i) {
        EXPECT_FLOAT_EQ(baked->positions[i].y, mesh->positions[i].y + 1);
        EXPECT_FLOAT_EQ(baked->positions[i].x, mesh->positions[i].x + 1);
    }
    EXPECT_EQ(mesh->GetBlendShapeIndex("ears"), 1);

    // There are only shapes 0 and 1. A wrong index is logged and ignored, and reading it gives 0.
    smr.SetBlendShapeWeight(5, 10);  // no such shape
    EXPECT_TRUE(world.log().Contains("no blend shape 5"));
    EXPECT_EQ(smr.GetBlendShapeWeight(5), 0);

    GameObject& copy = world.Instantiate(go);
    EXPECT_FLOAT_EQ(copy.GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(0), 50);
    smr.SetBlendShapeWeight(0, 0);
    smr.SetBlendShapeWeight(1, 0);
    // With all weights back at 0 the renderer returns to the shared mesh instead of keeping a
    // baked one.
    EXPECT_EQ(smr.DrawMesh(), mesh.get());
}

TEST(RenderTextures, ACameraRendersIntoItsTargetAndReadPixelsCopiesIt) {
    World world;
    auto& rendering = world.Service<Rendering>();
    GameObject& go = world.CreateObject("Avatar camera");
    auto& cam = go.AddComponent<Camera>();
    // Kept out of the normal frames. Render below works on a disabled camera, which allows a
    // picture to be taken on demand.
    cam.SetEnabled(false);
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    auto target = std::make_shared<RenderTexture>(8, 4, 24);
    cam.targetTexture = target;
    // Constructing the texture does not create it; the first render into it does.
    EXPECT_FALSE(target->IsCreated());
    cam.Render();
    ASSERT_TRUE(target->IsCreated());

    Texture2D tex("avatar", 8, 4);
    // ReadPixels copies from the active render texture, so without one it logs the problem and
    // returns false.
    EXPECT_FALSE(rendering.ReadPixels(tex, {0, 0, 8, 4}, 0, 0));
    EXPECT_TRUE(world.log().Contains("no active render texture"));
    rendering.SetActiveRenderTexture(target);
    ASSERT_TRUE(rendering.ReadPixels(tex, {0, 0, 8, 4}, 0, 0));
    // The world holds nothing to draw, so any pixel shows the background colour.
    const Color c = tex.GetPixel(3, 2);
    EXPECT_NEAR(c.r, 0.2f, 0.01f);
    EXPECT_NEAR(c.g, 0.4f, 0.01f);
    EXPECT_NEAR(c.b, 0.6f, 0.01f);
    // A partial copy lands at the destination corner (counted from the lower left) only.
    Texture2D small("small", 4, 4, Color::black());
    // Copies 2 x 2 pixels to x = 2, y = 0 counted from the bottom. GetPixel counts rows from the
    // top, so they land in columns and rows 2 to 3.
    rendering.ReadPixels(small, {0, 0, 2, 2}, 2, 0);
    EXPECT_EQ(small.GetPixel(0, 0), Color::black());   // upper left: untouched
    EXPECT_NEAR(small.GetPixel(3, 3).b, 0.6f, 0.01f);  // lower right: copied

    // Frees the pixels and puts the texture back in the state it had before the first render.
    target->Release();
    EXPECT_FALSE(target->IsCreated());
    EXPECT_TRUE(target->pixels().empty());
}

TEST(RenderFrames, ScreenCamerasDrawInDepthOrderAndTargetCamerasFirst) {
    World world;
    world.Service<Application>().SetScreenSize(320, 200);
    auto& rendering = world.Service<Rendering>();
    world.Step(1.0 / 60);
    HeadlessRenderBackend* h = rendering.headless();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->passes.size(), 1u);  // no camera: the screen is cleared to the sky
    EXPECT_EQ(h->passes[0].clear, rendering.settings.fog.color);

    auto add = [&](float depth, bool toTexture) {
        GameObject& go = world.CreateObject("Cam");
        auto& c = go.AddComponent<Camera>();
        c.depth = depth;
        c.clearFlags = Camera::ClearFlags::SolidColor;
        // The red channel carries the depth, 0.1 for depth 1 and 0.5 for depth 5, so a recorded
        // pass tells which camera made it.
        c.backgroundColor = {depth / 10, 0, 0, 1};
        if (toTexture) c.targetTexture = std::make_shared<RenderTexture>(16, 16);
        return &c;
    };
    // Added against the expected order: drawing in the order of creation would put depth 5 first
    // and the texture last.
    add(5, false);
    add(1, false);
    add(0, true);
    world.Step(1.0 / 60);
    ASSERT_EQ(h->passes.size(), 3u);
    EXPECT_TRUE(h->passes[0].toTexture);
    EXPECT_FLOAT_EQ(h->passes[1].clear.r, 0.1f);
    EXPECT_FLOAT_EQ(h->passes[2].clear.r, 0.5f);
    // A pass for the screen takes its width from the Application's screen size.
    EXPECT_EQ(h->passes[1].width, 320);
}

}  // namespace
