/*
 * Draws the world's objects by hanging renderers below them, each frame in the Render phase. Dress
 * first splits undressed terrain into ground blocks kept in blocks_, then ChooseGroundDetail
 * switches those blocks between near, far and per-prop looks by camera distance. Animals, coins
 * and health packs get a body once and again when their look's revision moves on. After that come
 * shadows, a fallback camera and sun, and PlaceLabels, which copies world texts onto a screen
 * canvas. What is already dressed is recognised by its renderers or by child names, so those names
 * are part of the logic.
 */
#include "SceneLook.h"

#include "AnimalBody.h"
#include "BlobShadows.h"
#include "LabelClearance.h"
#include "PropLook.h"
#include "SkinnedBody.h"
#include "WorldArtLook.h"

#include <algorithm>
#include <cmath>

#include "WornLook.h"
#include "content/Family.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/ParallelFor.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Rendering.h"
#include "engine/render/WorldSurfaces.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "hud/TextMesh.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::App {

namespace {

// Used for an Animal without an AnimalLook. The skinned body takes only this colour as its tint;
// the jointed body takes the secondary colour as well.
constexpr Engine::Color kPlayerColor{0.86f, 0.45f, 0.16f, 1};
constexpr Engine::Color kPlayerSecondary{0.95f, 0.88f, 0.78f, 1};

// Hangs a new renderer object below `parent` and returns it so that the caller can still place it.
// The look takes over the parent's layer, so anything that selects by layer treats both alike.
// With a null material the renderer keeps what it started with.
Engine::MeshRenderer& AddLook(Engine::World& world, Engine::GameObject& parent, const char* name,
                              Engine::MeshPtr mesh, Engine::MaterialPtr material = nullptr) {
    Engine::GameObject& look = world.CreateObject(name, &parent.transform());
    look.layer = parent.layer;
    auto& r = look.AddComponent<Engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    if (material) r.SetSharedMaterial(std::move(material));
    return r;
}

// Dress asks this of terrains only. DressTerrain leaves renderers below the terrain, so the next
// frame finds one and does not build the ground again.
bool HasRenderer(const Engine::GameObject& go) {
    return go.GetComponentInChildren<Engine::Renderer>(true) != nullptr;
}

// Whether an animal or item already wears its look (a child named "...Look"); its other
// renderers, such as a health bar, do not count.
bool HasLook(const Engine::GameObject& go) {
    // A renderer on the object itself also counts as a look. Below it only direct children are
    // checked, and the name must end in "Look": "CoinLook" matches, "GroundLookFar" does not.
    if (go.GetComponent<Engine::Renderer>()) return true;
    const Engine::Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const std::string& name = t.GetChild(i)->gameObject().name;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "Look") == 0) return true;
    }
    return false;
}

// Grid cells per side of one block of the ground's look. Each block is its own renderer, so
// the camera draws only the blocks in its view and range instead of the whole terrain; blocks
// farther than the quality level's terrain detail distance from the camera show every
// kFarStep-th grid point only, and their trees and rocks go beyond its props distance.
constexpr int kBlockCells = 32;
constexpr int kFarStep = 4;
// Blocks nearer the main camera than this (metres, from the camera to the block's bounds) draw
// each tree and rock on its own instead of in the block's one mesh, so that the camera can fade
// the one in its way (it fades what stands within its boom, some ten metres).
constexpr float kPropLooksDistance = 30;

// Shared by DressProp and DressTerrain, so that a prop keeps its colours when its block changes
// between the one mesh and separate looks.
const Engine::Color kTrunk{0.42f, 0.3f, 0.2f, 1}, kLeaves{0.16f, 0.38f, 0.18f, 1},
    kStone{0.52f, 0.5f, 0.47f, 1};

// The art's tree (the whole tree below the "Tree", so that the camera fades it whether it meets
// the trunk or the crown) or rock for a prop the world built.
void DressPropWithArt(Engine::World& world, const WorldArt& art, Engine::GameObject& prop,
                      std::vector<Engine::Ref<Engine::GameObject>>& looks) {
    // Rebuilds the terrain's record of the prop from its collider, since the placing functions
    // take a TerrainProp. An object that is neither a "Tree" with a capsule nor a "Rock" with a
    // sphere is left without a look.
    Engine::TerrainProp p;
    p.position = prop.transform().position();
    p.yaw = prop.transform().rotation().eulerAngles().y;
    const bool tree = prop.name == "Tree";
    if (const auto* body = prop.GetComponent<Engine::CapsuleCollider>(); body && tree) {
        p.height = body->height();
        p.radius = body->radius();
    } else if (const auto* rock = prop.GetComponent<Engine::SphereCollider>();
               rock && prop.name == "Rock") {
        p.radius = rock->radius();
    } else {
        return;
    }
    const PropPlacement place = tree ? PlaceTree(art, p, {}) : PlaceRock(art, p, {});
    Engine::MeshRenderer& look =
        AddLook(world, prop, tree ? "TreeLook" : "RockLook",
                tree ? art.treeMeshes[place.mesh] : art.rockMeshes[place.mesh],
                tree ? art.trees : art.rocks);
    // The placement is in world space: undo the prop's own transform.
    const Engine::Matrix4& m = place.transform;
    const Engine::Vector3 at{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // The length of the matrix's first column is its scale along x, used here for all three axes,
    // so this relies on the placement scaling uniformly.
    const float scale = Engine::Vector3{m.at(0, 0), m.at(1, 0), m.at(2, 0)}.magnitude();
    look.transform().SetPosition(at);
    look.transform().SetRotation(Engine::Quaternion::Euler(0, p.yaw, 0));
    // The local scale is multiplied by the parent's, so it is divided out first: a placement scale
    // of 1.5 below a prop scaled by 2 needs 0.75. The lower bound keeps a parent scale of zero
    // from dividing by zero.
    const Engine::Vector3 parentScale = prop.transform().lossyScale();
    look.transform().SetLocalScale({scale / std::max(parentScale.x, 1e-4f),
                                    scale / std::max(parentScale.y, 1e-4f),
                                    scale / std::max(parentScale.z, 1e-4f)});
    looks.emplace_back(&look.gameObject());
}

// Gives a tree or rock the world built (a "Tree" with its trunk capsule and its "Crown", or a
// "Rock" with its sphere) looks of its own, the same shapes the block's mesh draws: the trunk
// below the tree, the foliage below its crown, the stone below the rock. Adds them to `looks`.
void DressProp(Engine::World& world, Engine::GameObject& prop,
               std::vector<Engine::Ref<Engine::GameObject>>& looks) {
    if (const auto art = LoadWorldArt(world)) {
        DressPropWithArt(world, *art, prop, looks);
        return;
    }
    if (const auto* body = prop.GetComponent<Engine::CapsuleCollider>();
        body && prop.name == "Tree") {
        // All parts are fractions of the height. For h = 6 and r = 0.2 the trunk reaches 2.1, the
        // lower cone runs from 1.68 to 4.38 with radius 1.68, and the upper from 3.6 to 6 with
        // radius 1.2. The overlaps leave no gap between the parts. DressTerrain repeats these
        // numbers for the block's mesh; change both together, or trees will change shape as the
        // camera comes near.
        const float h = body->height(), r = body->radius();
        Engine::MeshBuilder b;
        b.Cylinder({}, r, h * 0.35f, kTrunk, 5);
        looks.emplace_back(&AddLook(world, prop, "TrunkLook", b.Build("Trunk")).gameObject());
        Engine::Transform* crown = prop.transform().Find("Crown");
        Engine::MeshBuilder c;
        c.Cone({0, h * 0.28f, 0}, std::max(r * 5, h * 0.28f), h * 0.45f, kLeaves, 7);
        c.Cone({0, h * 0.6f, 0}, std::max(r * 3.6f, h * 0.2f), h * 0.4f, kLeaves, 7);
        looks.emplace_back(
            &AddLook(world, crown ? crown->gameObject() : prop, "CrownLook", c.Build("Crown"))
                 .gameObject());
    } else if (const auto* rock = prop.GetComponent<Engine::SphereCollider>();
               rock && prop.name == "Rock") {
        const float radius = rock->radius();
        Engine::MeshBuilder b;
        b.Ellipsoid({0, radius * 0.2f, 0}, {radius, radius * 0.7f, radius * 0.85f}, kStone, 6, 4);
        looks.emplace_back(&AddLook(world, prop, "RockLook", b.Build("Rock")).gameObject());
    }
}

// Builds the looks of one terrain and appends one GroundBlock per grid block to `blocks`. Ground,
// prop meshes and prop objects share one index, bz * blocksX + bx, which is the order in which the
// grid is filled. With the world art loaded the ground, props and water use its materials and
// meshes; otherwise plain coloured shapes stand in.
void DressTerrain(Engine::World& world, Engine::Terrain& terrain,
                  std::vector<SceneLook::GroundBlock>& blocks) {
    const auto& data = terrain.data();
    // A terrain without data stays without a renderer, so Dress tries it again on the next frame.
    if (!data || data->columns < 2) return;
    Engine::GameObject& go = terrain.gameObject();
    const Engine::TerrainData& t = *data;
    // Columns are grid points, one more than the cells between them. 33 columns make 32 cells and
    // (33 - 2) / 32 + 1 = 1 block; 34 columns make 33 cells and 2 blocks, the last one a single
    // cell wide.
    const int blocksX = (t.columns - 2) / kBlockCells + 1, blocksZ = (t.rows - 2) / kBlockCells + 1;
    // `blocks` may already hold another terrain's blocks, so indices into this terrain's grid are
    // offset by this start.
    const std::size_t firstBlock = blocks.size();
    std::vector<Engine::Shapes::GridBlock> grid;
    for (int bz = 0; bz < blocksZ; ++bz)
        for (int bx = 0; bx < blocksX; ++bx) {
            Engine::Shapes::GridBlock block;
            block.column0 = bx * kBlockCells;
            block.row0 = bz * kBlockCells;
            block.column1 = std::min(block.column0 + kBlockCells, t.columns - 1);
            block.row1 = std::min(block.row0 + kBlockCells, t.rows - 1);
            block.skirt = 4;
            grid.push_back(block);
        }
    // Every block near and far, built on several threads.
    const auto meshes = Engine::Shapes::TerrainGroundBlocks(t, grid, {1, kFarStep});
    const auto art = LoadWorldArt(world);
    if (art) world.Service<Engine::Rendering>().settings.sky = art->sky;
    const std::vector<float> forest = art ? Engine::ForestCloseness(t) : std::vector<float>{};
    // The art's ground weights for every block, on several threads (each block on its own).
    std::vector<Engine::MeshPtr> groundMeshes(meshes.begin(), meshes.end());
    // The result holds two meshes per block, near at i * 2 and far at i * 2 + 1, matching the
    // steps {1, kFarStep}. Each index writes only its own two slots and the shared inputs are only
    // read, so the threads need no lock. Without art the plain meshes copied above stay in place.
    if (art)
        Engine::ParallelFor(static_cast<int>(grid.size()), 4, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const auto b = static_cast<std::size_t>(i);
                groundMeshes[b * 2] = Engine::TexturedGround(*meshes[b * 2], t, forest);
                // Beyond the detail distance the textures' grain is too fine to see: the far
                // blocks take their colours from afar, at the cost of plain colours.
                groundMeshes[b * 2 + 1] = Engine::MeanColoredGround(
                    *Engine::TexturedGround(*meshes[b * 2 + 1], t, forest), art->groundMeans);
            }
        });
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const Engine::MeshPtr& nearMesh = groundMeshes[i * 2];
        const Engine::MeshPtr& farMesh = groundMeshes[i * 2 + 1];
        Engine::MeshRenderer& near =
            AddLook(world, go, "GroundLook", nearMesh, art ? art->ground : nullptr);
        Engine::MeshRenderer& far = AddLook(world, go, "GroundLookFar", farMesh);
        // Only one of the pair may draw. The near one starts active, and ChooseGroundDetail
        // corrects the choice later in the same Dress call.
        far.gameObject().SetActive(false);
        const Engine::Bounds& b = near.mesh->bounds();
        SceneLook::GroundBlock ground;
        ground.near = &near.gameObject();
        ground.far = &far.gameObject();
        // The mesh bounds are relative to the terrain, so its position is added; rotation or scale
        // of the terrain is not taken into account. The radius spans the box's extents, giving a
        // sphere around the block for cheap distance tests.
        ground.center = go.transform().position() + b.center;
        ground.radius = b.extents.magnitude();
        blocks.push_back(ground);
    }

    // Trees and rocks, one mesh per block of the ground (one per kind with the art), in
    // coordinates relative to the terrain.
    const Engine::Vector3 origin = go.transform().position();
    // Finds the block a world position falls in. With cells of 2 metres a block is 64 metres wide,
    // so local x = 70 gives block 1. On a terrain of 65 columns the far edge, x = 128, would give
    // 2, and the clamp brings it back to the last block, 1. cellSize.y is the cell's depth along
    // z.
    auto blockAt = [&](Engine::Vector3 p) {
        const Engine::Vector3 local = p - origin;
        const int bx =
            std::clamp(static_cast<int>(local.x / (t.cellSize.x * kBlockCells)), 0, blocksX - 1);
        const int bz =
            std::clamp(static_cast<int>(local.z / (t.cellSize.y * kBlockCells)), 0, blocksZ - 1);
        return static_cast<std::size_t>(bz * blocksX + bx);
    };
    if (art) {
        struct BlockProps {
            Engine::Mesh trees, bushes, rocks;
        };
        std::vector<BlockProps> props(static_cast<std::size_t>(blocksX * blocksZ));
        for (const Engine::TerrainProp& p : t.trees) {
            BlockProps& b = props[blockAt(p.position)];
            const PropPlacement tree = PlaceTree(*art, p, origin);
            Engine::AppendMesh(b.trees, *art->treeMeshes[tree.mesh], tree.transform);
            for (const PropPlacement& bush : PlaceBushes(*art, p, t, origin))
                Engine::AppendMesh(b.bushes, *art->bushMeshes[bush.mesh], bush.transform);
        }
        for (const Engine::TerrainProp& p : t.rocks) {
            const PropPlacement rock = PlaceRock(*art, p, origin);
            Engine::AppendMesh(props[blockAt(p.position)].rocks, *art->rockMeshes[rock.mesh],
                               rock.transform);
        }
        for (std::size_t i = 0; i < props.size(); ++i) {
            BlockProps& b = props[i];
            if (b.trees.positions.empty() && b.bushes.positions.empty() &&
                b.rocks.positions.empty())
                continue;
            // One holder for the block's trees, bushes and rocks, which need different materials
            // and so separate renderers. ChooseGroundDetail can then switch all three through the
            // single `props` reference.
            Engine::GameObject& holder = world.CreateObject("PropsLook", &go.transform());
            holder.layer = go.layer;
            auto add = [&](Engine::Mesh& mesh, const char* name, const Engine::MaterialPtr& m) {
                if (mesh.positions.empty()) return;
                mesh.name = name;
                mesh.RecalculateBounds();
                AddLook(world, holder, name, std::make_shared<Engine::Mesh>(std::move(mesh)), m);
            };
            add(b.trees, "TreesLook", art->trees);
            add(b.bushes, "BushesLook", art->bushes);
            add(b.rocks, "RocksLook", art->rocks);
            blocks[firstBlock + i].props = &holder;
        }
    } else {
        std::vector<Engine::MeshBuilder> props(static_cast<std::size_t>(blocksX * blocksZ));
        const Engine::Color trunk = kTrunk, leaves = kLeaves, stone = kStone;
        for (const Engine::TerrainProp& p : t.trees) {
            Engine::MeshBuilder& b = props[blockAt(p.position)];
            // The builder applies this transform to the shapes added after it, so it must be set
            // anew for each prop before its first shape.
            b.transform =
                Engine::Matrix4::TRS(p.position - origin, Engine::Quaternion::Euler(0, p.yaw, 0),
                                     Engine::Vector3::one());
            const float h = p.height, r = p.radius;
            b.Cylinder({}, r, h * 0.35f, trunk, 5);
            b.Cone({0, h * 0.28f, 0}, std::max(r * 5, h * 0.28f), h * 0.45f, leaves, 7);
            b.Cone({0, h * 0.6f, 0}, std::max(r * 3.6f, h * 0.2f), h * 0.4f, leaves, 7);
        }
        for (const Engine::TerrainProp& p : t.rocks) {
            Engine::MeshBuilder& b = props[blockAt(p.position)];
            b.transform =
                Engine::Matrix4::TRS(p.position - origin, Engine::Quaternion::Euler(0, p.yaw, 0),
                                     Engine::Vector3::one());
            b.Ellipsoid({0, p.radius * 0.2f, 0}, {p.radius, p.radius * 0.7f, p.radius * 0.85f},
                        stone, 6, 4);
        }
        // A block without trees or rocks gets no object; its `props` stays null, and
        // ChooseGroundDetail checks for that.
        for (std::size_t i = 0; i < props.size(); ++i)
            if (props[i].vertexCount() > 0)
                blocks[firstBlock + i].props =
                    &AddLook(world, go, "PropsLook", props[i].Build("Props")).gameObject();
    }
    // The objects of those trees and rocks (the world's "Props"), for the blocks' own looks.
    const Engine::Transform* parent = go.transform().parent();
    // The prop objects are looked for in a "Props" object beside the terrain, under the same
    // parent. Without it the blocks have no propObjects and keep drawing their one mesh even close
    // to the camera.
    if (const Engine::Transform* propsRoot = parent ? parent->Find("Props") : nullptr)
        for (Engine::Transform* child : propsRoot->children()) {
            const Engine::Vector3 local = child->position() - origin;
            const int bx = std::clamp(static_cast<int>(local.x / (t.cellSize.x * kBlockCells)), 0,
                                      blocksX - 1);
            const int bz = std::clamp(static_cast<int>(local.z / (t.cellSize.y * kBlockCells)), 0,
                                      blocksZ - 1);
            blocks[firstBlock + static_cast<std::size_t>(bz * blocksX + bx)]
                .propObjects.emplace_back(&child->gameObject());
        }

    if (art) {
        // The water along the lakes and the river, block by block.
        for (const Engine::Shapes::GridBlock& block : grid)
            if (auto mesh = Engine::WaterSurface(t, block)) {
                auto& surface = AddLook(world, go, "WaterLook", std::move(mesh), art->water);
                surface.transform().SetPosition(origin);
            }
        return;
    }
    // One sheet covers the whole terrain: 65 columns of 2 metre cells give 128 metres. The plane
    // is placed by its middle, hence the half sizes. The water level is used as a world height,
    // without adding the terrain's own y.
    const float sizeX = static_cast<float>(t.columns - 1) * t.cellSize.x;
    const float sizeZ = static_cast<float>(t.rows - 1) * t.cellSize.y;
    auto water =
        std::make_shared<Engine::Material>("Water", Engine::Color{0.2f, 0.45f, 0.75f, 0.7f});
    water->transparent = true;
    auto& surface = AddLook(world, go, "WaterLook",
                            Engine::Shapes::Plane(sizeX, sizeZ, Engine::Color::white()), water);
    surface.transform().SetPosition(
        {origin.x + sizeX * 0.5f, t.waterLevel(), origin.z + sizeZ * 0.5f});
}

// Fills the jointed body's measures from a look. AddJointedBody and AddWornLook both receive this
// shape, so what is worn is fitted to the same measures as the body.
Engine::QuadrupedShape ShapeOf(const Game::AnimalLook& look) {
    Engine::QuadrupedShape s;
    s.body = {look.body.z, look.body.y, look.body.x};  // the look gives length, height, width
    s.headScale = look.headScale;
    s.legLength = look.legLength;
    s.tail = look.tail;
    s.horns = look.horns;
    s.color = look.color;
    s.secondaryColor = look.secondaryColor;
    s.snout = look.snout;
    s.headWidth = look.headWidth;
    s.earSize = look.earSize;
    s.eyeSize = look.eyeSize;
    s.torsoWidth = look.torsoWidth;
    s.torsoHeight = look.torsoHeight;
    s.neckWidth = look.neckWidth;
    s.frontLegWidth = look.frontLegWidth;
    s.backLegWidth = look.backLegWidth;
    return s;
}

// A look changed since it was drawn: its body and what it wears go, to be drawn anew.
void DropBodyLook(Engine::World& world, Engine::GameObject& go) {
    Engine::Transform& t = go.transform();
    // Runs backwards so that a child leaving the list on Destroy cannot make the loop skip the
    // next one.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        Engine::GameObject& child = t.GetChild(i)->gameObject();
        if (child.name == "BodyLook" || child.name == "HatLook" || child.name == "SpotsLook")
            world.Destroy(child);
    }
}

Engine::MeshPtr CoinMesh(const Game::AnimalLook& look) {
    // A coin standing on its edge, facing along z.
    const float r = std::max(look.body.y * 0.5f, 0.05f);
    Engine::MeshBuilder b;
    // The cylinder grows along y from its base; the quarter turn about x points it along z, and
    // the shift by -0.12 r centres its thickness of 0.24 r. Raised by r, the coin touches the
    // ground at y = 0. A body height of 0.4 gives r = 0.2 and a thickness of 0.048.
    b.transform = Engine::Matrix4::TRS({0, r, -r * 0.12f}, Engine::Quaternion::Euler(90, 0, 0),
                                       Engine::Vector3::one());
    b.Cylinder({}, r, r * 0.24f, look.color, 14);
    return b.Build("Coin");
}

Engine::MeshPtr HealthPackMesh(const Game::AnimalLook& look) {
    const float s = std::max(look.body.y, 0.1f);
    Engine::MeshBuilder b;
    b.Box({0, s * 0.3f, 0}, {s * 0.9f, s * 0.6f, s * 0.7f}, look.color);
    // A light cross on the lid.
    const Engine::Color cross{1, 1, 1, 1};
    // The box is 0.6 s high and stands on y = 0. The bars are 0.02 s thick around 0.61 s, so they
    // rest on the lid from 0.6 s to 0.62 s instead of sharing its plane, which would flicker.
    b.Box({0, s * 0.61f, 0}, {s * 0.5f, s * 0.02f, s * 0.14f}, cross);
    b.Box({0, s * 0.61f, 0}, {s * 0.14f, s * 0.02f, s * 0.5f}, cross);
    return b.Build("HealthPack");
}

constexpr const char* kLabelCanvas = "WorldLabels";

// Makes one reusable label with its icon. The label is anchored to the canvas's lower left corner,
// so PlaceLabels can use screen pixels as its position; the icon is anchored to the label's
// middle. The icon must stay the first child, because PlaceLabels fetches it by index 0.
Engine::GameObject& MakeLabel(Engine::World& world, Engine::Transform& canvas) {
    Engine::GameObject& go = world.CreateObject("WorldLabel", &canvas);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    auto& text = go.AddComponent<Engine::Text>();
    text.alignment = Engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    Engine::GameObject& icon = world.CreateObject("WorldLabelIcon", &go.transform());
    auto& iconRect = icon.AddComponent<Engine::RectTransform>();
    iconRect.anchorMin = iconRect.anchorMax = {0.5f, 0.5f};
    icon.AddComponent<Engine::Image>().raycastTarget = false;
    return go;
}

}  // namespace

SceneLook::SceneLook(Engine::World& world) : world_(world) {
    // The hook captures `this`, so the object must stay at its address while the hook is
    // registered. The destructor removes the hook, which means the world has to outlive this
    // object.
    dressHook_ = world_.AddFrameHook(Engine::FramePhase::Render, [this] { Dress(); });
}

// Opens the bundle on the first non-empty name and keeps it, so worlds without named art never
// load it. Null tells the caller to build the jointed body instead. The returned art belongs to
// the bundle and must not be used after this object is gone.
const AnimalArt* SceneLook::ArtOf(const std::string& name) {
    if (name.empty()) return nullptr;
    if (!art_)
        art_ = std::make_unique<AnimalArtBundle>(
            Engine::ContentFolder() + "/StreamingAssets/animals", world_.log());
    return art_->Find(name);
}

SceneLook::~SceneLook() {
    world_.RemoveFrameHook(dressHook_);
}

void SceneLook::Dress() {
    for (Engine::Terrain* t : world_.FindObjectsOfType<Engine::Terrain>(true))
        if (!HasRenderer(t->gameObject())) DressTerrain(world_, *t, blocks_);
    ChooseGroundDetail();
    for (Game::AnimalLook* look : world_.FindObjectsOfType<Game::AnimalLook>(true)) {
        Engine::GameObject& go = look->gameObject();
        if (HasLook(go)) {
            // An unchanged look costs only this comparison per frame. When the revision has moved
            // on, the old body is dropped and the code below builds a new one.
            if (look->revision == look->drawnRevision) continue;
            DropBodyLook(world_, go);
        }
        look->drawnRevision = look->revision;
        // Coins and health packs carry an AnimalLook too, so they are sorted out before any art or
        // animal body is considered.
        if (go.GetComponent<Game::CoinItem>())
            AddLook(world_, go, "CoinLook", CoinMesh(*look));
        else if (go.GetComponent<Game::HealthPackItem>())
            AddLook(world_, go, "HealthPackLook", HealthPackMesh(*look));
        else if (const AnimalArt* art = ArtOf(look->art)) {
            AddSkinnedBody(world_, go, SkinnedLookOf(*look), *art);
        } else {
            AddJointedBody(world_, go, ShapeOf(*look));
            AddWornLook(world_, go, *look, ShapeOf(*look));
        }
    }
    for (Engine::Animal* animal : world_.FindObjectsOfType<Engine::Animal>(true)) {
        Engine::GameObject& go = animal->gameObject();
        // Animals with an AnimalLook were handled by the loop above. The rest get the player's
        // look, 1.3 long and 0.9 high whether the body is skinned or jointed.
        if (go.GetComponent<Game::AnimalLook>() || HasLook(go)) continue;
        if (const AnimalArt* art = ArtOf(Content::kPlayerArt)) {
            SkinnedLook s;
            s.length = 1.3f;
            s.height = 0.9f;
            s.coat = Content::kPlayerCoat;
            s.tinted = true;
            s.color = kPlayerColor;
            AddSkinnedBody(world_, go, s, *art);
            continue;
        }
        Engine::QuadrupedShape s;
        s.body = {0.45f, 0.9f, 1.3f};  // width, height, length
        s.tail = 0.55f;
        s.color = kPlayerColor;
        s.secondaryColor = kPlayerSecondary;
        AddJointedBody(world_, go, s);
    }
    DressProps(world_);
    UpdateBlobShadows(world_);
    for (Engine::GameObject* go : world_.FindGameObjectsWithTag("MainCamera"))
        if (!go->GetComponent<Engine::Camera>()) {
            auto& cam = go->AddComponent<Engine::Camera>();
            cam.farClipPlane = 600;
        }
    // The sun is made only when no light is found, and it is kept across scene loads, so later
    // frames find it and do not add another.
    if (world_.FindObjectsOfType<Engine::Light>(true).empty()) {
        Engine::GameObject& sun = world_.CreateObject("Sun");
        sun.transform().SetRotation(Engine::Quaternion::Euler(50, -35, 0));
        sun.AddComponent<Engine::Light>();
        world_.DontDestroyOnLoad(sun);
    }
    PlaceLabels();
}

void SceneLook::ChooseGroundDetail() {
    Engine::Camera* cam = Engine::Camera::main(world_);
    const Engine::Vector3 eye = cam ? cam->transform().position() : Engine::Vector3{};
    const Engine::QualityLevel& quality = world_.Service<Engine::QualitySettings>().current();
    // Blocks whose ground objects have been destroyed, for instance with their scene, are dropped
    // before anything below uses their references.
    std::erase_if(blocks_, [](const GroundBlock& b) { return !b.near || !b.far; });
    for (GroundBlock& b : blocks_) {
        // Measured to the block's sphere, not its middle: 50 metres from the centre of a block
        // with radius 23 counts as 27. Inside the sphere it is negative. Without a camera it is 0,
        // so blocks are treated as near.
        const float distance = cam ? Engine::Vector3::Distance(eye, b.center) - b.radius : 0;
        const bool detailed = distance < quality.terrainDetailDistance;
        if (b.near->activeSelf() != detailed) b.near->SetActive(detailed);
        if (b.far->activeSelf() == detailed) b.far->SetActive(!detailed);
        // Near, each tree and rock draws on its own (made the first time the block comes
        // near); farther, the block's one mesh draws them all.
        const bool shown = distance < quality.propsDistance;
        // The separate looks and the block's one mesh exclude each other, or props would be drawn
        // twice. With a props distance of 120, a block at 27 metres shows separate looks, at 60
        // the one mesh, and at 130 neither.
        const bool own = shown && distance < kPropLooksDistance && !b.propObjects.empty();
        if (own && !b.propLooksMade) {
            // Set before building, so the looks are made once per block and afterwards only
            // switched on and off. Props destroyed in the meantime are skipped.
            b.propLooksMade = true;
            for (const Engine::Ref<Engine::GameObject>& prop : b.propObjects)
                if (Engine::GameObject* go = prop.get()) DressProp(world_, *go, b.propLooks);
            b.propLooksShown = true;
        }
        if (Engine::GameObject* props = b.props.get())
            if (props->activeSelf() != (shown && !own)) props->SetActive(shown && !own);
        if (b.propLooksMade && b.propLooksShown != own) {
            b.propLooksShown = own;
            for (const Engine::Ref<Engine::GameObject>& look : b.propLooks)
                if (Engine::GameObject* go = look.get()) go->SetActive(own);
        }
    }
}

void SceneLook::PlaceLabels() {
    Engine::GameObject* canvasObject = labelCanvas_.get();
    // The remembered canvas is used again only while it exists, keeps its name and is active;
    // otherwise it is looked up by name. A new one is made only once there is a text to show.
    if (!canvasObject || canvasObject->name != kLabelCanvas || !canvasObject->activeInHierarchy())
        canvasObject = world_.Find(kLabelCanvas);
    std::vector<Game::TextMesh*> texts = world_.FindObjectsOfType<Game::TextMesh>();
    if (!canvasObject) {
        if (texts.empty()) return;
        canvasObject = &world_.CreateObject(kLabelCanvas);
        auto& canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvas.sortingOrder = -1000;  // under the HUD
        canvasObject->AddComponent<Engine::RectTransform>();
    }
    labelCanvas_ = canvasObject;
    auto* canvas = canvasObject->GetComponent<Engine::Canvas>();
    Engine::Camera* cam = Engine::Camera::main(world_);
    Engine::Transform& root = canvasObject->transform();
    int used = 0;
    if (canvas && cam) {
        const Engine::Vector2 screen{static_cast<float>(cam->pixelWidth()),
                                     static_cast<float>(cam->pixelHeight())};
        // One canvas unit per pixel.
        canvas->referenceResolution = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
        canvas->matchWidthOrHeight = 0;
        // An eighteenth of the shorter screen side, at least 12 pixels: 1920 by 1080 gives 60,
        // while a side under 216 stays at 12.
        const float fontSize = std::max(12.0f, std::min(screen.x, screen.y) / 18);
        const std::vector<Engine::Rect> counters = HudCounterRects(world_, screen);
        for (Game::TextMesh* mesh : texts) {
            if (!mesh->isActiveAndEnabled() || mesh->text.empty() || mesh->color.a <= 0) continue;
            const Engine::Vector3 p = cam->WorldToScreenPoint(mesh->transform().position());
            // z is the depth in front of the camera, so the near plane test also rejects points
            // behind it. Only the text's own point is tested; once that leaves the screen the
            // whole label goes.
            if (p.z < cam->nearClipPlane || p.z > cam->farClipPlane || p.x < 0 || p.y < 0 ||
                p.x > screen.x || p.y > screen.y)
                continue;
            // Labels are a pool in child order, not tied to a particular text. One may have shown
            // something else last frame, so its text, colour, size, position and icon are all
            // written again below.
            if (used == root.childCount()) MakeLabel(world_, root);
            Engine::GameObject& label = root.GetChild(used++)->gameObject();
            label.SetActive(true);
            auto* rect = label.GetComponent<Engine::RectTransform>();
            auto* text = label.GetComponent<Engine::Text>();
            text->text = mesh->text;
            text->color = mesh->color;
            text->fontSize = static_cast<int>(fontSize);
            // An estimate of 0.6 font sizes per character plus one font size of margin: "+25" at
            // size 60 gives 168.
            const float width = fontSize * 0.6f * static_cast<float>(mesh->text.size()) + fontSize;
            rect->sizeDelta = {width, fontSize * 1.4f};
            // The label with its icon to the left stays clear of the HUD's counters.
            const Engine::Vector2 centre =
                KeepClear({p.x - fontSize * 0.6f, p.y},
                          {width + fontSize * 1.2f, rect->sizeDelta.y}, counters);
            rect->anchoredPosition = {centre.x + fontSize * 0.6f, centre.y};

            Engine::GameObject& icon = label.transform().GetChild(0)->gameObject();
            // The icon beside the text: on the text's own object, or (as in the XP and coin
            // popups) on a sibling of it.
            auto* sprite = mesh->gameObject().GetComponent<Game::SpriteRenderer>();
            if (!sprite)
                if (Engine::Transform* parent = mesh->transform().parent())
                    sprite = parent->gameObject().GetComponentInChildren<Game::SpriteRenderer>();
            const bool showIcon = sprite && sprite->isActiveAndEnabled() && !sprite->sprite.empty();
            icon.SetActive(showIcon);
            if (showIcon) {
                auto* image = icon.GetComponent<Engine::Image>();
                image->sprite = sprite->sprite;
                image->color = sprite->color;
                image->preserveAspect = true;
                auto* iconRect = icon.GetComponent<Engine::RectTransform>();
                iconRect->sizeDelta = {fontSize, fontSize};
                iconRect->anchoredPosition = {-width * 0.5f - fontSize * 0.2f, 0};
            }
        }
    }
    // Labels left over from a busier frame are hidden and kept for reuse. Without a camera or
    // canvas component `used` is still 0, so this hides them all.
    for (int i = used; i < root.childCount(); ++i)
        root.GetChild(i)->gameObject().SetActive(false);
}

}  // namespace Quillomb::App
