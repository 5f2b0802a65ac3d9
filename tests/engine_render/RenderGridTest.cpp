// The render grid and the batching of draws: what a camera is found to see through the grid
// must be what testing every renderer would give, whatever moved, and the batches must keep
// apart what one instanced draw cannot share.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"

namespace {

using namespace Engine;

// Whether any live camera sees `r`, testing it directly.
bool SeenDirectly(World& world, Renderer& r) {
    // The yardstick for the grid: it uses the renderer's present state and each camera's own test,
    // and no stored result. A renderer that has no sphere to offer counts as unseen.
    if (!r.isActiveAndEnabled()) return false;
    Vector3 c;
    float radius = 0;
    if (!r.WorldSphere(c, radius)) return false;
    for (Camera* cam : world.FindObjectsOfType<Camera>())
        if (cam->isActiveAndEnabled() && cam->Sees(c, radius, r.layer())) return true;
    return false;
}

// Changes a scene of 96 animals for 40 frames and compares isVisible with SeenDirectly for each
// renderer after each step. The fixed seeds make a failure come back in the same frame.
TEST(RenderGridTest, VisibilityThroughTheGridIsWhatTestingEveryRendererGives) {
    World world(11);
    world.Service<Application>().SetScreenSize(640, 480);
    auto& camObject = world.CreateObject("Camera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.farClipPlane = 120;
    // Layer 3 ends at 30 m while the rest reach 120 m, so the grid also has to respect a limit
    // that depends on the layer.
    cam.layerCullDistances[3] = 30;
    const MeshPtr box = Shapes::Box({1, 1, 1}, Color::white());
    Random random(4);
    std::vector<GameObject*> herds;
    std::vector<MeshRenderer*> renderers;
    for (int h = 0; h < 12; ++h) {
        auto& herd = world.CreateObject("Herd");
        // The range reaches behind the camera and past its far plane, so herds start both in and
        // out of reach.
        herd.transform().SetPosition(
            {random.Range(-150.0f, 150.0f), 0, random.Range(-20.0f, 200.0f)});
        herds.push_back(&herd);
        for (int i = 0; i < 8; ++i) {
            // Animals are children of their herd. When the herd moves, their world positions
            // change although nobody touches their own transforms, and the grid must still notice.
            auto& a = world.CreateObject("Animal", &herd.transform());
            a.transform().SetLocalPosition(
                {random.Range(-40.0f, 40.0f), 0, random.Range(-40.0f, 40.0f)});
            // Animals 0 and 4 of each herd go to the layer with the short distance.
            a.layer = i % 4 == 0 ? 3 : 0;
            auto& r = a.AddComponent<MeshRenderer>();
            // Some get their mesh only after they were filed.
            if (i != 5) r.mesh = box;
            renderers.push_back(&r);
        }
    }
    // Made after the renderers were enabled: it files those there are.
    world.Service<Rendering>();
    for (int frame = 0; frame < 40; ++frame) {
        // Herds walk (their animals cross columns with them), one animal walks alone, the
        // camera turns, things come and go.
        for (GameObject* herd : herds)
            herd->transform().Translate({random.Range(-6.0f, 6.0f), 0, random.Range(-6.0f, 6.0f)});
        // Takes the renderers in turn. The index is taken modulo the present size because the list
        // shrinks and grows during the run.
        renderers[static_cast<std::size_t>(frame) % renderers.size()]->transform().Translate(
            {random.Range(-30.0f, 30.0f), 0, random.Range(-30.0f, 30.0f)});
        // Nine degrees a frame add up to 351 by the last one, so the view sweeps almost the full
        // circle.
        camObject.transform().SetRotation(Quaternion::Euler(0, static_cast<float>(frame) * 9, 0));
        // Gives a mesh to animal 5 of each herd. It is a plain field assignment, so no call
        // announces that these renderers can now be seen.
        if (frame == 5)
            for (MeshRenderer* r : renderers)
                if (!r->mesh) r->mesh = box;
        // From frame 10 to 14 a whole herd is inactive through its parent, and it has to be found
        // again at frame 15.
        if (frame == 10) herds[0]->SetActive(false);
        if (frame == 15) herds[0]->SetActive(true);
        // Renderer 20 is animal 4 of herd 2 (2 * 8 + 4). It stays disabled for the rest of the
        // run.
        if (frame == 12) renderers[20]->SetEnabled(false);
        // From here on this animal is carried along by another herd.
        if (frame == 20) herds[1]->transform().GetChild(0)->SetParent(&herds[2]->transform());
        // Both lists hold plain pointers, so those to the destroyed herd must leave before the
        // next loop uses them. IsAlive is asked right after Destroy, before the world steps again.
        // Erasing also shifts the indices: herds[4] is now the herd that was made as number 5.
        if (frame == 25) {
            world.Destroy(*herds[3]);
            herds.erase(herds.begin() + 3);
            std::erase_if(renderers, [](MeshRenderer* r) { return !r->IsAlive(); });
        }
        // A copied herd appears in the middle of the run. Its renderers join the list, so they are
        // compared like the others.
        if (frame == 30) {
            auto& copy = world.Instantiate(*herds[4]);
            copy.transform().SetPosition({0, 0, 15});
            herds.push_back(&copy);
            for (MeshRenderer* r : copy.GetComponentsInChildren<MeshRenderer>())
                renderers.push_back(r);
        }
        // All changes come before the step, because isVisible reports what the step found while
        // SeenDirectly looks at the scene as it is now. A change made between the two would set
        // them apart.
        world.Step(1.0 / 60);
        int seen = 0;
        for (MeshRenderer* r : renderers) {
            ASSERT_EQ(r->isVisible(), SeenDirectly(world, *r)) << "frame " << frame;
            seen += r->isVisible();
        }
        // The scene keeps some in view and some out of it, or the test shows nothing.
        EXPECT_GT(seen, 0) << "frame " << frame;
        EXPECT_LT(seen, static_cast<int>(renderers.size())) << "frame " << frame;
    }
}

// The two distances act differently: beyond cullDistance a renderer is not seen at all, while
// beyond farDistance it still counts as seen and only what it draws changes.
TEST(RenderGridTest, ARenderersOwnDistancesDecideWhetherItIsSeenAndWhatItDraws) {
    World world;
    world.Service<Application>().SetScreenSize(640, 480);
    world.Service<Rendering>();
    world.CreateObject("Camera").AddComponent<Camera>();
    const MeshPtr near = Shapes::Box({1, 1, 1}, Color::white());
    const MeshPtr far = Shapes::Box({1, 2, 1}, Color::white());
    auto& bar = world.CreateObject("Bar");
    auto& barRenderer = bar.AddComponent<MeshRenderer>();
    barRenderer.mesh = near;
    barRenderer.cullDistance = 40;
    auto& body = world.CreateObject("Body");
    auto& bodyRenderer = body.AddComponent<MeshRenderer>();
    bodyRenderer.mesh = near;
    bodyRenderer.farDistance = 70;
    // Drawn in place of the near mesh beyond 70 m.
    bodyRenderer.farMesh = far;
    auto& leg = world.CreateObject("Leg");
    auto& legRenderer = leg.AddComponent<MeshRenderer>();
    legRenderer.mesh = near;
    legRenderer.farDistance = 70;  // no far mesh: not drawn beyond
    HeadlessRenderBackend* h = world.Service<Rendering>().headless();
    // At 20 m all three draw. At 60 m the bar is past its 40 m, which leaves two. At 100 m the
    // leg, without a far mesh, draws nothing, and only the body's far mesh remains.
    const struct {
        float z;
        bool barSeen;
        std::size_t items;
    } cases[] = {{20, true, 3}, {60, false, 2}, {100, false, 1}};
    for (const auto& tc : cases) {
        for (GameObject* go : {&bar, &body, &leg})
            go->transform().SetPosition({0, 0, tc.z});
        world.Step(1.0 / 60);
        EXPECT_EQ(barRenderer.isVisible(), tc.barSeen) << tc.z;
        EXPECT_TRUE(bodyRenderer.isVisible()) << tc.z;
        EXPECT_TRUE(legRenderer.isVisible()) << tc.z;  // seen by its mesh, drawn by distance
        // The backend's list holds the passes of the latest frame only: it has one entry after
        // each step, not a growing number.
        ASSERT_EQ(h->passes.size(), 1u);
        EXPECT_EQ(h->passes[0].items, tc.items) << tc.z;
    }
}

TEST(RenderGridTest, ACameraViewAnswersAsItsCamera) {
    World world;
    world.Service<Application>().SetScreenSize(800, 450);
    auto& go = world.CreateObject("Camera");
    go.transform().SetPositionAndRotation({3, 2, -4}, Quaternion::Euler(10, 40, 0));
    auto& cam = go.AddComponent<Camera>();
    cam.farClipPlane = 90;
    cam.layerCullDistances[2] = 25;
    cam.cullingMask = ~(1 << 5);
    // Made after the camera is fully set up, and the camera is not changed afterwards, so both
    // answer for the same state.
    const CameraView view(cam);
    Random random(8);
    int seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 c{random.Range(-100.0f, 100.0f), random.Range(-30.0f, 30.0f),
                        random.Range(-100.0f, 100.0f)};
        const float r = random.Range(0.0f, 6.0f);
        // The range takes in layer 2 with its own distance, the masked layer 5, and -1, which is
        // below the first layer. The view must agree with the camera on odd values too.
        const int layer = random.Range(-1, 8);
        ASSERT_EQ(view.Sees(c, r, layer), cam.Sees(c, r, layer)) << i;
        seen += cam.Sees(c, r, layer);
        // This holds in one direction only. SeesAnyLayer may say yes where the given layer is
        // masked or culled, but it must not say no to something the camera sees.
        if (cam.Sees(c, r, layer)) {
            EXPECT_TRUE(view.SeesAnyLayer(c, r)) << i;
        }
    }
    // Without enough hits, two tests that always answered no would agree as well.
    EXPECT_GT(seen, 20);
}

TEST(DrawBatchesTest, NeighboursShareADrawOnlyWhenNothingSetsThemApart) {
    const MeshPtr a = Shapes::Box({1, 1, 1}, Color::white());
    const MeshPtr b = Shapes::Sphere(1, Color::white());
    // Items hold plain mesh pointers, so `a` and `b` must outlive them. An item made from nullptr
    // has no mesh.
    auto item = [](const MeshPtr& m, bool transparent = false, float opacity = 1,
                   bool unlit = false, bool cull = false) {
        DrawItem i;
        i.mesh = m.get();
        i.transparent = transparent;
        i.opacity = opacity;
        i.unlit = unlit;
        i.cullBack = cull;
        return i;
    };
    // Only neighbours can share a draw, which is why order matters. Sorting turns a b a b a into a
    // a a b b and gives 3 and 2, while the unsorted a b a gives three draws of one.
    const struct {
        const char* name;
        std::vector<DrawItem> items;
        bool sortSolid;
        std::vector<std::size_t> counts;  // instances per draw, in order
    } cases[] = {
        {"interleaved solid meshes sort into one draw each",
         {item(a), item(b), item(a), item(b), item(a)},
         true,
         {3, 2}},
        {"transparent ones keep their order",
         {item(a, true), item(b, true), item(a, true)},
         false,
         {1, 1, 1}},
        {"faded ones use another program", {item(a), item(a, false, 0.5f), item(a)}, true, {2, 1}},
        {"unlit ones another light mode",
         {item(a), item(a, false, 1, true), item(a)},
         true,
         {2, 1}},
        {"culled and two-sided apart", {item(a, false, 1, false, true), item(a)}, true, {1, 1}},
        {"no mesh, no draw", {item(nullptr), item(a), item(nullptr), item(a)}, true, {2}},
    };
    for (const auto& tc : cases) {
        // Works on a copy, because the sort reorders the items in place and the cases are const.
        std::vector<DrawItem> items = tc.items;
        // Transparent items are left as they are: blending depends on the order of drawing, so
        // they may not be regrouped by mesh.
        if (tc.sortSolid) SortSolidItems(items);
        std::vector<std::size_t> counts;
        // A batch is a range in `items`, given by its first index and a count. The items must
        // therefore stay unchanged while the batches are in use.
        for (const DrawBatch& batch : BatchItems(items)) {
            counts.push_back(batch.count);
            for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
                EXPECT_TRUE(SameBatch(items[batch.first], items[i])) << tc.name;
        }
        EXPECT_EQ(counts, tc.counts) << tc.name;
    }
    // With at most 4 instances to a draw, ten equal items split into 4, 4 and 2.
    std::vector<DrawItem> many(10, item(a));
    EXPECT_EQ(BatchItems(many, 4).size(), 3u);
}

TEST(DrawBatchesTest, AHerdOfOneMeshIsOneDrawAndItsBarsAnother) {
    World world;
    world.Service<Application>().SetScreenSize(640, 480);
    world.Service<Rendering>();
    world.CreateObject("Camera").AddComponent<Camera>();
    const MeshPtr body = Shapes::Box({1, 1, 1}, Color::white());
    const MeshPtr bar = Shapes::Box({1, 0.1f, 0.1f}, Color::white());
    auto red = std::make_shared<Material>();
    red->color = Color{1, 0, 0, 1};
    for (int i = 0; i < 50; ++i) {
        auto& a = world.CreateObject("Animal");
        // Ten animals to a row, and the integer division gives the row: number 37 stands at x = 2,
        // z = 23. The whole herd is in front of the camera.
        a.transform().SetPosition({static_cast<float>(i % 10) - 5, 0, 20.0f + i / 10});
        a.AddComponent<MeshRenderer>().mesh = body;
        auto& b = world.CreateObject("Bar", &a.transform());
        auto& r = b.AddComponent<MeshRenderer>();
        r.mesh = bar;
        // Odd bars are red and even ones have no material, so the colours alternate between
        // neighbours and would break up the batches if colour counted.
        r.SetSharedMaterial(i % 2 ? red : nullptr);  // colours differ per instance
    }
    world.Step(1.0 / 60);
    HeadlessRenderBackend* h = world.Service<Rendering>().headless();
    ASSERT_EQ(h->passes.size(), 1u);
    // Fifty bodies and fifty bars make 100 items, and two meshes make two draws.
    EXPECT_EQ(h->passes[0].items, 100u);
    EXPECT_EQ(h->passes[0].draws, 2u);
}

TEST(DrawBatchesTest, ClosedShapesWindCounterClockwiseSeenFromOutside) {
    QuadrupedShape shape;
    const struct {
        const char* name;
        MeshPtr mesh;
    } shapes[] = {
        {"box", Shapes::Box({1, 2, 3}, Color::white())},
        {"sphere", Shapes::Sphere(1, Color::white())},
        {"capsule", Shapes::Capsule(0.3f, 2, Color::white())},
        {"cone", Shapes::Cone(1, 2, Color::white())},
        {"tree", Shapes::Tree(0.2f, 5, Color::white(), Color::white())},
        {"rock", Shapes::Rock(1, Color::white())},
        {"quadruped", Shapes::Quadruped(shape)},
        {"quadruped head", Shapes::QuadrupedPartsOf(shape).head},
    };
    for (const auto& s : shapes) {
        ASSERT_TRUE(s.mesh->closed) << s.name;
        const Mesh& m = *s.mesh;
        // Takes three indices at a time; the bound keeps the two that follow within the list.
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                          c = m.positions[m.indices[t + 2]];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise, so it must agree with the stored normal. Asking for more than
            // zero also refuses triangles without area.
            ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), m.normals[m.indices[t]]), 0)
                << s.name << " triangle " << t / 3;
        }
    }
    // A plane has an open border and can be seen from behind, so it must not be marked as closed.
    EXPECT_FALSE(Shapes::Plane(1, 1, Color::white())->closed);
}

TEST(SkipUnchangedFrames, AStillFrameIsDrawnOnceAndAnyChangeDrawsAgain) {
    World world;
    world.Service<Application>().SetScreenSize(320, 240);
    auto& rendering = world.Service<Rendering>();
    HeadlessRenderBackend* h = rendering.headless();
    ASSERT_NE(h, nullptr);
    world.CreateObject("Camera").AddComponent<Camera>();
    auto& animal = world.CreateObject("Animal");
    animal.transform().SetPosition({0, 0, 10});
    auto& r = animal.AddComponent<MeshRenderer>();
    r.mesh = Shapes::Box({1, 1, 1}, Color::white());
    rendering.SetSkipUnchangedFrames(true);
    world.time().SetTimeScale(0);  // paused: nothing moves by itself
    // Steps the world n times and returns how many of those steps were really drawn.
    auto frames = [&](int n) {
        const int before = h->frames;
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
        return h->frames - before;
    };
    EXPECT_EQ(frames(5), 1);
    // The fifth step was among those left out.
    EXPECT_FALSE(rendering.drewLastFrame());
    // The changes pile up, each on top of the last. None of them tells Rendering about itself, so
    // the frame has to be compared to find them.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"it moves",
         [&] {
             animal.transform().Translate({0.01f, 0, 0});
         }},
        {"its colour",
         [&] {
             r.material().color = Color{1, 0, 0, 1};
         }},
        {"its mesh", [&] { r.mesh = Shapes::Sphere(0.5f, Color::white()); }},
        {"the screen's size", [&] { world.Service<Application>().SetScreenSize(330, 240); }},
        {"the sky", [&] { rendering.settings.fog.color.r += 0.1f; }},
    };
    for (const auto& c : changes) {
        c.change();
        // One draw in four steps shows two things: the change was noticed, and the new state then
        // became the one that later frames are compared with.
        EXPECT_EQ(frames(4), 1) << c.name;
    }
    // A camera into a render texture draws once while its view stays, and its pass comes back
    // when what it looks at changes.
    auto& portrait = world.CreateObject("Portrait");
    auto& portraitCam = portrait.AddComponent<Camera>();
    portraitCam.targetTexture = std::make_shared<RenderTexture>(32, 32);
    EXPECT_EQ(frames(3), 1);
    // The revision tells whether the texture was drawn into again, so it must stay the same over
    // the three skipped frames.
    const std::uint64_t drawn = portraitCam.targetTexture->revision();
    EXPECT_EQ(frames(3), 0);
    EXPECT_EQ(portraitCam.targetTexture->revision(), drawn);
    animal.transform().Translate({0, 0.01f, 0});
    EXPECT_EQ(frames(1), 1);
    // The texture's pass is back beside the screen's, and it comes first.
    ASSERT_EQ(h->passes.size(), 2u);
    EXPECT_TRUE(h->passes[0].toTexture);
    // Draw draws whatever RenderFrame left out; switching skipping off draws every frame.
    rendering.Draw();
    // One first frame, five changes, one for the new camera, one for the last move and this Draw
    // make 9.
    EXPECT_EQ(h->frames, 9);
    rendering.SetSkipUnchangedFrames(false);
    // Nothing has changed in these three steps, yet each is drawn.
    EXPECT_EQ(frames(3), 3);
}

}  // namespace
