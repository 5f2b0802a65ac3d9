/*
 * Turns the text of world.json into a checked WorldConfig and builds the ground of a scene from
 * it. LoadWorldConfig reads the file, ParseWorldConfig checks it field by field, and BuildWorld
 * takes the result. BuildWorld names the layers first, because every object after that finds its
 * layer by name, then makes terrain, water, trees and rocks, and bakes the navigation mesh if
 * asked. One WorldInfo is filled along the way, and FindReach comes last because it reads the
 * terrain data and the bake's result from it.
 */
#include "content/World.h"

#include <algorithm>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/storage/DataFolder.h"
#include "engine/terrain/Terrain.h"

namespace Quillomb::Content {

namespace {

using nlohmann::json;

using Reader = ContentReader;

}  // namespace

// Fields are read object by object, with a Done after the last field of each. A failed check goes
// to Fail, and the lines after it use the value as already valid, so Fail must not return.
WorldConfig ParseWorldConfig(const std::string& text, const std::string& file) {
    const json root = ParseContentJson(text, file);
    WorldConfig c;
    Engine::TerrainSettings& t = c.terrain;
    Reader r(file, root, "");
    // The range ends at INT32_MAX because the seed is read as a signed int, so the cast to
    // unsigned below cannot change its value.
    const int seed = r.Int("seed", 0, INT32_MAX);
    t.seed = static_cast<std::uint32_t>(seed);
    {
        Reader size = r.Object("size");
        t.sizeX = size.Number("x", 10, 20000);
        t.sizeZ = size.Number("z", 10, 20000);
        size.Done();
    }
    t.cellSize = r.Number("cellSize", 0.25f, 50);
    // Leaves at least two cells along the shorter side: a world of 100 by 40 accepts a cell size
    // up to 20.
    if (t.cellSize > std::min(t.sizeX, t.sizeZ) / 2)
        r.Fail("cellSize", "must be at most half the world's size");
    {
        Reader h = r.Object("heights");
        t.baseHeight = h.Number("base", -kMaxContentNumber, kMaxContentNumber);
        t.hillHeight = h.Number("hills", 0, 1000);
        t.hillScale = h.Number("hillScale", 1, kMaxContentNumber);
        t.octaves = h.Int("octaves", 1, 8);
        h.Done();
    }
    {
        Reader w = r.Object("water");
        t.waterLevel = w.Number("level", -kMaxContentNumber, kMaxContentNumber);
        Reader lakes = w.Object("lakes");
        t.lakeCount = lakes.Int("count", 0, 64);
        t.lakeRadiusMin = lakes.Number("radiusMin", 1, kMaxContentNumber);
        t.lakeRadiusMax = lakes.Number("radiusMax", 1, kMaxContentNumber);
        // Equal radii pass and give a range of one value. The tree and rock ranges below follow
        // the same rule.
        if (t.lakeRadiusMax < t.lakeRadiusMin)
            lakes.Fail(lakes.Path("radiusMax"), "must not be below radiusMin");
        t.lakeDepth = lakes.Number("depth", 0, 1000);
        lakes.Done();
        Reader river = w.Object("river");
        t.river = river.Bool("enabled");
        t.riverWidth = river.Number("width", 1, kMaxContentNumber);
        t.riverDepth = river.Number("depth", 0, 1000);
        t.riverMeander = river.Number("meander", 0, kMaxContentNumber);
        river.Done();
        w.Done();
    }
    {
        Reader trees = r.Object("trees");
        t.treeDensity = trees.Number("density", 0, 400);
        t.treeRadiusMin = trees.Number("radiusMin", 0.05f, 10);
        t.treeRadiusMax = trees.Number("radiusMax", 0.05f, 10);
        t.treeHeightMin = trees.Number("heightMin", 0.5f, 200);
        t.treeHeightMax = trees.Number("heightMax", 0.5f, 200);
        if (t.treeRadiusMax < t.treeRadiusMin)
            trees.Fail(trees.Path("radiusMax"), "must not be below radiusMin");
        if (t.treeHeightMax < t.treeHeightMin)
            trees.Fail(trees.Path("heightMax"), "must not be below heightMin");
        trees.Done();
        Reader rocks = r.Object("rocks");
        t.rockDensity = rocks.Number("density", 0, 400);
        t.rockRadiusMin = rocks.Number("radiusMin", 0.05f, 20);
        t.rockRadiusMax = rocks.Number("radiusMax", 0.05f, 20);
        if (t.rockRadiusMax < t.rockRadiusMin)
            rocks.Fail(rocks.Path("radiusMax"), "must not be below radiusMin");
        rocks.Done();
        Reader props = r.Object("props");
        t.maxPropSlope = props.Number("maxSlope", 0, 90);
        t.shoreMargin = props.Number("shoreMargin", 0, 100);
        t.startClearRadius = props.Number("startClearRadius", 0, kMaxContentNumber);
        props.Done();
    }
    {
        // Read raw because the keys are layer names chosen by the content, not a fixed set of
        // fields.
        const json& layers = r.Raw("layers");
        if (!layers.is_object() || layers.empty()) r.Fail("layers", "must be a non-empty object");
        std::set<int> used;
        for (const auto& [name, index] : layers.items()) {
            // The range is tested on 64 bits before the value is narrowed to int; otherwise
            // 4294967296 would become 0 and pass. The limit of 31 matches the masks in BuildWorld,
            // which shift a 32-bit int by the index.
            if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
                index.get<std::int64_t>() > 31)
                r.Fail("layers." + name, "must be a whole number from 0 to 31");
            const int i = index.get<int>();
            // Two names on one index would merge their masks and collision rules, so the second
            // one is refused.
            if (!used.insert(i).second) r.Fail("layers." + name, "index used twice");
            c.layers.emplace_back(name, i);
        }
        // BuildWorld shifts by the index of some of these without testing it, so a missing name
        // has to stop here. "foliage" is not in the list: without it the trees simply get no
        // crowns.
        for (const char* needed :
             {"ground", "water", "player", "animals", "items", "props", "triggers", "destroyer"}) {
            bool found = false;
            for (auto& [name, i] : c.layers)
                found = found || name == needed;
            if (!found) r.Fail(std::string("layers.") + needed, "missing");
        }
        // Accepts "*" as well, which stands for all layers in a collision pair. A caller that
        // needs one real layer must rule it out itself, as spawnGround does.
        auto known = [&](const std::string& name) {
            if (name == "*") return true;
            for (auto& [n, i] : c.layers)
                if (n == name) return true;
            return false;
        };
        const json& ignore = r.Raw("ignoreCollisions");
        if (!ignore.is_array()) r.Fail("ignoreCollisions", "must be an array");
        for (std::size_t i = 0; i < ignore.size(); ++i) {
            const std::string path = "ignoreCollisions[" + std::to_string(i) + "]";
            const json& pair = ignore[i];
            // The order matters: the size is tested before the two elements are looked at, since
            // indexing a constant JSON array past its end is undefined.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string())
                r.Fail(path, "must be a pair of layer names");
            const auto a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
            if (!known(a) || !known(b)) r.Fail(path, "names an unknown layer");
            c.ignoreCollisions.emplace_back(a, b);
        }
        const json& spawn = r.Raw("spawnGround");
        if (!spawn.is_array() || spawn.empty()) r.Fail("spawnGround", "must be a non-empty array");
        for (std::size_t i = 0; i < spawn.size(); ++i) {
            // "*" is refused although known() accepts it, because BuildWorld turns each of these
            // names into the bit of one layer.
            if (!spawn[i].is_string() || !known(spawn[i].get<std::string>()) ||
                spawn[i].get<std::string>() == "*")
                r.Fail("spawnGround[" + std::to_string(i) + "]", "must name a layer");
            c.spawnGround.push_back(spawn[i].get<std::string>());
        }
    }
    {
        Reader n = r.Object("nav");
        c.navInputStep = n.Int("inputStep", 1, 64);
        c.nav.cellSize = n.Number("cellSize", 0.05f, 10);
        c.nav.cellHeight = n.Number("cellHeight", 0.05f, 10);
        c.nav.agentRadius = n.Number("agentRadius", 0, 10);
        c.nav.agentHeight = n.Number("agentHeight", 0.1f, 20);
        c.nav.agentClimb = n.Number("agentClimb", 0, 10);
        c.nav.agentSlope = n.Number("agentSlope", 0, 89);
        c.nav.tileSize = n.Int("tileSize", 16, 1024);
        n.Done();
    }
    r.Done();
    // The file gives the water level once, under "water". Copying it here keeps the navigation
    // settings in step with the terrain.
    c.nav.waterLevel = t.waterLevel;
    return c;
}

WorldConfig LoadWorldConfig(const std::filesystem::path& contentDir) {
    const std::filesystem::path path = contentDir / "world.json";
    // Binary mode hands the parser the bytes as stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string(), "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    WorldConfig config = ParseWorldConfig(text.str(), path.string());
    // Set after parsing, since the text does not know its folder. ShippedFile needs it to find the
    // caches beside world.json.
    config.contentDir = contentDir;
    return config;
}

// Expects names that the parser has accepted. A pair is expanded to all combinations of its two
// sides, so "*" with "foliage" makes Layers::kCount calls, one for each index against foliage.
void ApplyLayers(Engine::World& world, const WorldConfig& config) {
    auto& layers = world.Service<Engine::Layers>();
    // The names must be set before the pairs are handled, because indices() looks them up in the
    // same table.
    for (const auto& [name, index] : config.layers)
        layers.SetLayerName(index, name);
    auto& physics = world.Service<Engine::Physics>();
    auto indices = [&](const std::string& name) {
        std::vector<int> out;
        if (name == "*") {
            // Runs over all indices, so layers without a name are covered too.
            for (int i = 0; i < Engine::Layers::kCount; ++i)
                out.push_back(i);
        } else if (int i = layers.NameToLayer(name); i >= 0) {
            // An unknown name leaves the list empty, and the pair then has no effect.
            out.push_back(i);
        }
        return out;
    };
    for (const auto& [a, b] : config.ignoreCollisions)
        for (int i : indices(a))
            for (int j : indices(b))
                physics.IgnoreLayerCollision(i, j);
}

namespace {

// The crown of a tree as a collider that meets nothing (its layer is left out of the collision
// matrix) and is there for the camera's sweeps only: an upright capsule through the two cones
// of foliage the renderer draws from the same tree's size (SceneLook.cpp), a little slimmer
// than their widest part.
void AddCrown(Engine::World& world, Engine::GameObject& tree, const Engine::TerrainProp& p,
              int layer) {
    Engine::GameObject& crown = world.CreateObject("Crown", &tree.transform());
    crown.layer = layer;
    // A tree of radius 0.3 and height 10 gives max(1.5, 2.8) = 2.8, so the capsule's radius is
    // 1.68 and it runs from 3 to 9.5 above the foot.
    const float widest = std::max(p.radius * 5, p.height * 0.28f);
    const float radius = widest * 0.6f;
    const float bottom = p.height * 0.3f, top = p.height * 0.95f;
    auto& volume = crown.AddComponent<Engine::CapsuleCollider>();
    volume.SetRadius(radius);
    // A capsule cannot be shorter than its two round ends. With radius 0.5 and height 3 the span
    // is 1.95 but the capsule's radius is 1.5, so the height becomes 3 and the crown is a sphere.
    volume.SetHeight(std::max(top - bottom, 2 * radius));
    volume.SetCenter({0, (bottom + top) / 2, 0});
}

}  // namespace

namespace {
// A cache file that comes with the content, beside world.json; none for a parsed text.
std::string ShippedFile(const WorldConfig& config, const char* name) {
    return config.contentDir.empty() ? std::string() : (config.contentDir / name).string();
}
}  // namespace

namespace {

// How far in from each side of the terrain the navigation mesh begins: the bake leaves a strip
// along the edge (its border and the agents' radius). Measured along each side on dry ground,
// the median of the spots (2 m on the shipped world; a lake or a steep bank at the edge keeps
// the mesh farther in at a few spots, as it does anywhere), plus a metre so that the player's
// body stands on the mesh and an animal beside it where the mesh recedes a little.
void FindReach(Engine::World& world, WorldInfo& info) {
    using Engine::Vector3;
    const Engine::TerrainData* d = info.data.get();
    // Without a full cell in both directions there is no area to measure, and the reach stays as
    // it was.
    if (!d || d->columns < 2 || d->rows < 2) return;
    // Columns count grid points, so there is one cell fewer: 101 columns of 2 m from -100 end at
    // 100. The cell size is a 2D vector whose y is the step along z.
    const float minX = d->origin.x, maxX = d->origin.x + (d->columns - 1) * d->cellSize.x;
    const float minZ = d->origin.z, maxZ = d->origin.z + (d->rows - 1) * d->cellSize.y;
    // The full terrain is stored first, as the answer that stands when there is no mesh to
    // measure.
    info.reachMin = {minX, minZ};
    info.reachMax = {maxX, maxZ};
    const auto& nav = world.Service<Engine::NavMesh>();
    if (!info.navBaked || !nav.hasMesh()) return;
    constexpr float kSpacing = 5, kCorner = 10, kSearch = 10, kOnTheMesh = 1;
    // Sides -x, +x, -z, +z; along each, how far in the nearest point of the mesh lies.
    float inset[4] = {};
    for (int side = 0; side < 4; ++side) {
        const bool alongZ = side < 2;
        // Spots keep kCorner away from both ends, so a side of 100 m is sampled at 17 places. A
        // side shorter than 20 m has none and keeps an inset of 0.
        const float from = (alongZ ? minZ : minX) + kCorner, to = (alongZ ? maxZ : maxX) - kCorner;
        std::vector<float> reach;
        for (float t = from; t <= to; t += kSpacing) {
            Vector3 p = alongZ ? Vector3{side == 0 ? minX : maxX, 0, t}
                               : Vector3{t, 0, side == 2 ? minZ : maxZ};
            if (info.IsWater(p.x, p.z)) continue;
            p.y = info.HeightAt(p.x, p.z);
            Engine::NavMeshHit hit;
            // A spot with no mesh within kSearch is left out, not counted as 0, which would pull
            // the median towards the edge.
            if (!nav.SamplePosition(p, hit, kSearch, Engine::NavMesh::AllAreas)) continue;
            const Vector3& q = hit.position;
            // Takes the distance at right angles to the side; a sideways shift of the nearest
            // point does not count.
            reach.push_back(side == 0   ? q.x - minX
                            : side == 1 ? maxX - q.x
                            : side == 2 ? q.z - minZ
                                        : maxZ - q.z);
        }
        if (reach.empty()) continue;
        // Puts the median in its place without sorting the rest; for an even count it is the upper
        // of the two middle values. Distances of 2, 2, 2, 3 and 9 give 2 and an inset of 3, where
        // the mean would be pulled up to 3.6 by one lake.
        std::nth_element(reach.begin(), reach.begin() + reach.size() / 2, reach.end());
        inset[side] = reach[reach.size() / 2] + kOnTheMesh;
    }
    info.reachMin = {minX + inset[0], minZ + inset[2]};
    info.reachMax = {maxX - inset[1], maxZ - inset[3]};
}

}  // namespace

// Objects are created in the given world under one "World" root. A failed bake does not throw: it
// is logged and the WorldInfo comes back with navBaked false, so callers that need the mesh must
// test it.
WorldInfo BuildWorld(Engine::World& world, const WorldConfig& config, bool bakeNavMesh) {
    using Engine::Vector3;
    ApplyLayers(world, config);
    auto& layers = world.Service<Engine::Layers>();
    WorldInfo info;
    info.groundLayer = layers.NameToLayer("ground");
    info.waterLayer = layers.NameToLayer("water");
    info.propsLayer = layers.NameToLayer("props");
    // May be negative, as this layer is optional; it is tested before a crown is made and must not
    // be used in a shift untested.
    info.foliageLayer = layers.NameToLayer("foliage");
    // Each name adds one bit: layers 8 and 9 add 256 and 512. The parser has made sure that the
    // names exist, so the shift is never by a negative index.
    for (const auto& name : config.spawnGround)
        info.groundMask |= 1 << layers.NameToLayer(name);
    info.waterMask = 1 << info.waterLayer;

    // A later start on the same ground reads the terrain's heights from the data folder.
    const std::string cacheFolder = world.HasService<Engine::DataFolder>()
                                        ? world.Service<Engine::DataFolder>().Path()
                                        : std::string();
    const std::string shipped = ShippedFile(config, "terrain.cache");
    // The data is constant and shared by the WorldInfo and the Terrain component, so neither can
    // change the heights under the other.
    auto data = std::make_shared<const Engine::TerrainData>(
        Engine::GenerateTerrain(config.terrain, cacheFolder, nullptr, shipped, &world.log()));
    info.data = data;
    info.startPoint = data->startPoint;
    info.waterLevel = data->waterLevel();

    Engine::GameObject& root = world.CreateObject("World");
    info.root = &root;

    Engine::GameObject& ground = world.CreateObject("Terrain", &root.transform());
    ground.layer = info.groundLayer;
    ground.transform().SetPosition(data->origin);
    auto& terrain = ground.AddComponent<Engine::Terrain>();
    terrain.SetData(data);
    ground.AddComponent<Engine::TerrainCollider>().SetHeights(data->columns, data->rows,
                                                              data->heights, data->cellSize);
    info.terrainObject = &ground;
    info.terrain = &terrain;

    Engine::GameObject& water = world.CreateObject("Water", &root.transform());
    water.layer = info.waterLayer;
    const float spanX = (data->columns - 1) * data->cellSize.x;
    const float spanZ = (data->rows - 1) * data->cellSize.y;
    // The box is 1 m high and its centre lies half a metre down, which puts its top face at the
    // water level: for level 3 it spans 2 to 3. It is centred on x = 0 and z = 0, so it matches
    // the terrain as long as that is centred there too.
    water.transform().SetPosition({0, info.waterLevel - 0.5f, 0});
    water.AddComponent<Engine::BoxCollider>().SetSize({spanX, 1, spanZ});
    info.waterObject = &water;

    Engine::GameObject& props = world.CreateObject("Props", &root.transform());
    props.layer = info.propsLayer;
    info.propsObject = &props;
    for (const Engine::TerrainProp& p : data->trees) {
        Engine::GameObject& tree = world.CreateObject("Tree", &props.transform());
        tree.layer = info.propsLayer;
        tree.transform().SetPosition(p.position);
        tree.transform().SetRotation(Engine::Quaternion::Euler(0, p.yaw, 0));
        auto& trunk = tree.AddComponent<Engine::CapsuleCollider>();
        trunk.SetRadius(p.radius);
        trunk.SetHeight(p.height);
        // The prop's position is the foot of the trunk, so the capsule is raised by half its
        // height to stand on it.
        trunk.SetCenter({0, p.height / 2, 0});
        if (info.foliageLayer >= 0) AddCrown(world, tree, p, info.foliageLayer);
    }
    for (const Engine::TerrainProp& p : data->rocks) {
        Engine::GameObject& rock = world.CreateObject("Rock", &props.transform());
        rock.layer = info.propsLayer;
        rock.transform().SetPosition(p.position);
        rock.transform().SetRotation(Engine::Quaternion::Euler(0, p.yaw, 0));
        auto& body = rock.AddComponent<Engine::SphereCollider>();
        body.SetRadius(p.radius);
        // Puts the top of the sphere at the rock's height. With radius 2 and height 1.5 the centre
        // is at -0.5, and most of the sphere is sunk in the ground.
        body.SetCenter({0, p.height - p.radius, 0});
    }

    if (bakeNavMesh) {
        Engine::NavMeshGeometry geometry;
        data->AddToNavGeometry(geometry, config.navInputStep);
        // Trunks and rocks block: upright boxes of the not-walkable area.
        auto block = [&](const Engine::TerrainProp& p, float top) {
            // The box is 0.1 m wider on each side than the prop's radius, and it starts a metre
            // below the prop's position so that no gap opens under it on a slope.
            const float r = p.radius + 0.1f;
            const float y0 = p.position.y - 1, y1 = p.position.y + top;
            const Vector3 c = p.position;
            // Corners 0 to 3 are the bottom and 4 to 7 the top in the same order, so corner i + 4
            // lies above corner i. The face table depends on this numbering.
            const Vector3 v[8] = {{c.x - r, y0, c.z - r}, {c.x + r, y0, c.z - r},
                                  {c.x + r, y0, c.z + r}, {c.x - r, y0, c.z + r},
                                  {c.x - r, y1, c.z - r}, {c.x + r, y1, c.z - r},
                                  {c.x + r, y1, c.z + r}, {c.x - r, y1, c.z + r}};
            constexpr int faces[6][4] = {{4, 7, 6, 5}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                         {2, 3, 7, 6}, {3, 0, 4, 7}, {0, 3, 2, 1}};
            // Each face is split along the diagonal from its first to its third corner, which
            // makes 12 triangles a box.
            for (const auto& f : faces) {
                geometry.AddTriangle(v[f[0]], v[f[1]], v[f[2]], Engine::NavMesh::kNotWalkableArea);
                geometry.AddTriangle(v[f[0]], v[f[2]], v[f[3]], Engine::NavMesh::kNotWalkableArea);
            }
        };
        // The blocking box of a tree ends 3 m up at most: a 12 m tree is entered as 3 m, a 2 m one
        // in full.
        for (const auto& p : data->trees)
            block(p, std::min(p.height, 3.0f));
        for (const auto& p : data->rocks)
            block(p, p.height);
        auto& nav = world.Service<Engine::NavMesh>();
        // The detail and the shipped cache are kept by the service and are not arguments of Bake,
        // so both have to be set before it.
        nav.SetDetail(config.navDetail);
        nav.SetShippedCache(ShippedFile(config, "navmesh.cache"));
        info.navBaked = nav.Bake(geometry, config.nav);
        info.navBakeSeconds = nav.lastBakeSeconds();
        if (!info.navBaked) world.log().Error("World: the navigation mesh could not be baked");
    }
    // Runs without a bake as well; the reach is then the whole terrain.
    FindReach(world, info);
    return info;
}

}  // namespace Quillomb::Content
