/*
 * Bakes ground triangles into a tiled Detour mesh and moves the registered agents over it. Bake
 * takes its tiles from a cache file or builds them with Recast on several threads, then makes the
 * query and the crowd. An agent is in the crowd (index_ >= 0), far and walked along its own
 * corridor (far_), or off the mesh; Place sorts it into one of these, and RebuildCrowd places all
 * agents anew. Update, run by a frame hook, first takes in transforms moved by the game, then
 * steps the crowd, then writes positions, turns and arrivals back.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/DetourVectors.h"
#include "engine/nav/NavFarAgent.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/storage/DamagedCache.h"

namespace Engine {

using detail::F;
using detail::V;

namespace {

// Size of the stack arrays in CorridorLength; a path with more corners is measured up to the last
// one that fits.
constexpr int kMaxCorners = 256;
// How far from an agent's position the mesh is looked for when placing it.
Vector3 PlacementExtents(const NavMeshAgent& a) {
    // These are half sizes of the search box: a radius of 0.4 m still searches 1 m to each side, a
    // radius of 0.8 m searches 1.6 m.
    float across = std::max(1.0f, a.radius() * 2);
    return {across, std::max(1.0f, a.height()), across};
}
// Half sizes again, far wider than for placing an agent, so a destination up to 10 m beside or 20
// m above or below the mesh is still moved onto it.
constexpr float kDestinationExtents[3] = {10, 20, 10};

// Bit n of the mask stands for area n and matches the polygon flag 1 << n that BuildTile sets.
// Going through unsigned turns -1 into 0xffff, which is all 16 areas.
unsigned short FlagsOf(int areaMask) {
    return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu);
}

// One tile's worth of Recast work. Returns Detour tile data (dtAlloc'd) or nullptr.
struct TileJob {
    int tx = 0, ty = 0;
    // Triangle numbers, not vertex indices: triangle t has its corners at indices[t * 3] and the
    // two after it. The list includes triangles that only touch the tile's border.
    std::vector<int> triangles;
    // Owned by the job until the mesh takes it over in addTile. Null means that the tile has no
    // walkable surface or could not be built.
    unsigned char* data = nullptr;
    int size = 0;
};

// ---- the tile cache ---------------------------------------------------------------------------
// "QNAVCACH", version, key (a hash of the ground and the settings), tile count, each tile's size
// and bytes, then a checksum of everything before it. Numbers in the machine's byte order: the
// file is only read back where it was written.

constexpr char kCacheMagic[8] = {'Q', 'N', 'A', 'V', 'C', 'A', 'C', 'H'};
// Stands in the file's header and is also mixed into the key; a sound file with another number
// reads as Stale and the ground is baked again.
constexpr std::uint32_t kCacheVersion = 2;
// 512 MiB; a larger file is reported as damaged instead of being loaded.
constexpr std::size_t kMaxCacheBytes = 512u << 20;

// Hashes whatever shapes the tiles, so a changed vertex or setting makes an old file stale. Each
// array's size goes in before its bytes, which keeps apart arrays that differ only in where one
// ends and the next begins. The thread count is left out because it does not change the result. A
// new setting that affects BuildTile must be added here, or caches baked with its old value would
// still be accepted.
std::uint64_t CacheKey(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    CacheHash f;
    f.Add(kCacheVersion);
    f.Add(DT_NAVMESH_VERSION);
    f.Add(g.vertices.size());
    f.Add(g.vertices.data(), g.vertices.size() * sizeof(Vector3));
    f.Add(g.indices.size());
    f.Add(g.indices.data(), g.indices.size() * sizeof(int));
    f.Add(g.areas.size());
    f.Add(g.areas.data(), g.areas.size());
    for (float v :
         {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
          s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
          s.detailSampleDistance, s.detailSampleMaxError, s.waterLevel})
        f.Add(v);
    f.Add(s.tileSize);
    return f.h;
}

// Reads one value and moves `at` past it; when too few bytes are left, both `at` and `out` stay as
// they were. `at` must not be beyond the end, because the unsigned subtraction would wrap.
template <class T>
bool Take(const std::vector<std::uint8_t>& bytes, std::size_t& at, T& out) {
    if (bytes.size() - at < sizeof out) return false;
    std::memcpy(&out, bytes.data() + at, sizeof out);
    at += sizeof out;
    return true;
}

void WriteCache(const std::string& path, std::uint64_t key, const std::vector<TileJob>& jobs,
                Log& log);

// Read by all worker threads at once and changed by none of them. The pointers lead to the
// caller's geometry and to a local of Bake, which outlive the threads because Bake joins them.
struct BakeInput {
    const NavMeshGeometry* geometry;
    const std::vector<unsigned char>* recastAreas;
    rcConfig base;
    float bmin[3], bmax[3];
    float tileWorld;
    float agentHeight, agentRadius, agentClimb;
};

// Runs Recast's whole chain for one tile: heightfield, filters, compact heightfield, regions,
// contours, polygons, height detail, and finally Detour's packed data. It writes to its own job
// alone, which lets several threads call it side by side. Any stage that fails or finds nothing
// leaves job.data null, and the other tiles are not affected.
void BuildTile(const BakeInput& in, TileJob& job) {
    if (job.triangles.empty()) return;
    rcContext ctx(false);
    rcConfig cfg = in.base;
    // The tile's box is widened by the border so that erosion and regions see the ground next door
    // and neighbouring tiles meet at their edges. With 0.25 m cells, 64-cell tiles and a border of
    // 5 cells, tile 1 covers 16 - 1.25 = 14.75 m to 32 + 1.25 = 33.25 m from the ground's corner.
    const float border = cfg.borderSize * cfg.cs;
    cfg.bmin[0] = in.bmin[0] + job.tx * in.tileWorld - border;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + job.ty * in.tileWorld - border;
    cfg.bmax[0] = in.bmin[0] + (job.tx + 1) * in.tileWorld + border;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = in.bmin[2] + (job.ty + 1) * in.tileWorld + border;

    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Called on every way out. Stages not reached are still null, which Recast's free functions
    // accept.
    auto cleanup = [&] {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    };
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        cleanup();
        return;
    }
    const auto& g = *in.geometry;
    for (int t : job.triangles) {
        const float* a = F(g.vertices[g.indices[t * 3]]);
        const float* b = F(g.vertices[g.indices[t * 3 + 1]]);
        const float* c = F(g.vertices[g.indices[t * 3 + 2]]);
        // Triangles that Bake ruled out are drawn too, with the null area: they cannot be walked
        // on, but they still fill space and limit the headroom of ground beneath them.
        rcRasterizeTriangle(&ctx, a, b, c, (*in.recastAreas)[t], *solid, cfg.walkableClimb);
    }
    // This filter comes first because it makes low steps walkable; run later, it could bring back
    // spans that the ledge and headroom filters had just removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    // Each step needs the result of the one before, and || stops at the first failure. Erosion
    // pulls the walkable area in by the agent's radius, so an agent's centre can follow the mesh
    // edge without its body entering a wall; the regions are grown from the distance field.
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        cleanup();
        return;
    }
    cset = rcAllocContourSet();
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        cset->nconts == 0) {
        cleanup();
        return;
    }
    pmesh = rcAllocPolyMesh();
    dmesh = rcAllocPolyMeshDetail();
    // Polygon corners are 16-bit indices with 0xffff reserved, and Detour refuses a tile with that
    // many vertices.
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) || !dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh) ||
        pmesh->npolys == 0 || pmesh->nverts >= 0xffff) {
        cleanup();
        return;
    }
    // Recast areas are our area + 1 (0 means "not walkable" to Recast).
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Takes back the shift by one: Recast area 4 is area 3 and gets flag 1 << 3 = 8. Bake lets
        // no area above 15 through, so the flag fits into 16 bits.
        int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants metres here, so the settings' own values are passed and not the cell counts in
    // cfg.
    p.walkableHeight = in.agentHeight;
    p.walkableRadius = in.agentRadius;
    p.walkableClimb = in.agentClimb;
    p.tileX = job.tx;
    p.tileY = job.ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour copies everything into one block of its own, which is why the Recast objects can be
    // freed right after.
    if (!dtCreateNavMeshData(&p, &job.data, &job.size)) {
        job.data = nullptr;
        job.size = 0;
    }
    cleanup();
}

}  // namespace

// ---- geometry ------------------------------------------------------------------------------

void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(static_cast<unsigned char>(std::clamp(area, 0, 255)));
}

void NavMeshGeometry::AddHeightField(Vector3 origin, int columns, int rows,
                                     const std::vector<float>& heights, Vector2 cellSize,
                                     int area) {
    // A grid needs at least 2 by 2 points and exactly one height per point; otherwise nothing is
    // added.
    if (columns < 2 || rows < 2 || heights.size() != static_cast<std::size_t>(columns) * rows)
        return;
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + heights.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            vertices.push_back({origin.x + c * cellSize.x,
                                origin.y + heights[static_cast<std::size_t>(r) * columns + c],
                                origin.z + r * cellSize.y});
    const auto a = static_cast<unsigned char>(std::clamp(area, 0, 255));
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // Both triangles of a cell face up when the cell sizes are positive. In a grid of 3
            // columns starting at vertex 0, the cell at row 1, column 0 has the corners 3, 4, 6
            // and 7 and gives the triangles 3-6-4 and 4-6-7. Each triangle needs its own area,
            // hence the two pushes below.
            const int i00 = base + r * columns + c, i10 = i00 + 1, i01 = i00 + columns,
                      i11 = i01 + 1;
            indices.insert(indices.end(), {i00, i01, i10, i10, i01, i11});
            areas.push_back(a);
            areas.push_back(a);
        }
}

// ---- the service ---------------------------------------------------------------------------

NavMesh::NavMesh(World& world) : world_(world) {
    // Agents move after the Updates that steer them and before the LateUpdates that follow them.
    hook_ = world_.AddFrameHook(FramePhase::Tweens, [this] { FrameStep(); });
}

// The hook captures `this`, so it goes first. Agents may outlive the service; clearing their nav_
// keeps them from calling into a dead one.
NavMesh::~NavMesh() {
    world_.RemoveFrameHook(hook_);
    for (NavMeshAgent* a : agents_) {
        a->nav_ = nullptr;
        a->index_ = -1;
        a->onMesh_ = a->far_ = false;
    }
    agents_.clear();
    FreeMesh();
}

// The crowd and the query point into the mesh, so the mesh is freed last. Detour's free functions
// accept null, which lets Bake call this with a half-made set. Agents are not touched here: index_
// and far_ must be reset by the caller, as Clear and the destructor do beforehand.
void NavMesh::FreeMesh() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    crowdCount_ = farCount_ = 0;
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    tiles_ = polygons_ = 0;
    filterMasks_.clear();
}

// Agents stay registered but lose their place and destination. The RebuildCrowd at the end of a
// successful Bake places them again from their transforms.
void NavMesh::Clear() {
    for (NavMeshAgent* a : agents_) {
        ++a->revision_;
        a->index_ = -1;
        a->onMesh_ = a->far_ = false;
        a->hasTarget_ = false;
    }
    FreeMesh();
}

namespace {

// Whether `size` bytes at `data` are a whole Detour tile as Bake makes them for tile (tx, ty):
// every count of the header matches the bytes, every index points inside its table, every
// number is finite and every area fits the 16 area bits. Detour itself trusts its tiles, so a
// tile that lies crashes it; this is checked first. `why` says what is wrong.
bool ValidTile(const unsigned char* data, std::size_t size, int tx, int ty, std::string& why) {
    auto bad = [&why](std::string text) {
        why = std::move(text);
        return false;
    };
    // The header is copied out because the tile may start at any offset in the file's bytes, where
    // reading it in place could be misaligned.
    dtMeshHeader h;
    if (size < sizeof h) return bad("a tile is shorter than its header");
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return bad("a tile is not a Detour tile of this version");
    if (h.x != tx || h.y != ty || h.layer != 0) return bad("a tile is not where it is filed");
    // Counts are checked for sign before they are widened to 64 bits below, where a negative one
    // would become huge. Bake makes no off-mesh connections, so their count is 0 and their base
    // equals the polygon count.
    if (h.polyCount < 1 || h.vertCount < 3 || h.maxLinkCount < 1 ||
        h.detailMeshCount != h.polyCount || h.detailVertCount < 0 || h.detailTriCount < 1 ||
        h.bvNodeCount < 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return bad("a tile's counts are out of range");
    // Each table is a multiple of four bytes, in the order Detour lays them out.
    auto align4 = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; };
    const std::uint64_t header = align4(sizeof(dtMeshHeader));
    const std::uint64_t verts = align4(sizeof(float) * 3 * std::uint64_t(h.vertCount));
    const std::uint64_t polys = align4(sizeof(dtPoly) * std::uint64_t(h.polyCount));
    const std::uint64_t links = align4(sizeof(dtLink) * std::uint64_t(h.maxLinkCount));
    const std::uint64_t details = align4(sizeof(dtPolyDetail) * std::uint64_t(h.detailMeshCount));
    const std::uint64_t detailVerts = align4(sizeof(float) * 3 * std::uint64_t(h.detailVertCount));
    const std::uint64_t detailTris = align4(4 * std::uint64_t(h.detailTriCount));
    const std::uint64_t nodes = align4(sizeof(dtBVNode) * std::uint64_t(h.bvNodeCount));
    // Demanding an exact match means that the table copies below end within `data`.
    if (header + verts + polys + links + details + detailVerts + detailTris + nodes != size)
        return bad("a tile's header claims other tables than its bytes hold");

    auto finite = [](const float* f, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isfinite(f[i])) return false;
        return true;
    };
    const float numbers[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
    // Writing the test as !(x > 0) also refuses NaN, for which every comparison is false.
    if (!finite(numbers, 4) || !finite(h.bmin, 3) || !finite(h.bmax, 3) || !(h.bvQuantFactor > 0))
        return bad("a tile's header holds numbers that are not numbers");
    for (int k = 0; k < 3; ++k)
        if (!(h.bmin[k] <= h.bmax[k])) return bad("a tile's bounds are inverted");

    // Copies of the tables, so that nothing is read unaligned.
    std::size_t at = static_cast<std::size_t>(header);
    // Copies one table and moves on by its padded size. The calls must follow the order of the
    // tables in the tile, including the manual skip over the links.
    auto table = [&](auto& out, std::size_t count, std::uint64_t bytes) {
        out.resize(count);
        if (count) std::memcpy(out.data(), data + at, count * sizeof out[0]);
        at += static_cast<std::size_t>(bytes);
    };
    std::vector<float> v, dv;
    std::vector<dtPoly> p;
    std::vector<dtPolyDetail> pd;
    std::vector<unsigned char> dt;
    std::vector<dtBVNode> bv;
    table(v, std::size_t(h.vertCount) * 3, verts);
    table(p, std::size_t(h.polyCount), polys);
    at += static_cast<std::size_t>(links);  // written by Detour when the tile is added
    table(pd, std::size_t(h.detailMeshCount), details);
    table(dv, std::size_t(h.detailVertCount) * 3, detailVerts);
    table(dt, std::size_t(h.detailTriCount) * 4, detailTris);
    table(bv, std::size_t(h.bvNodeCount), nodes);
    if (!finite(v.data(), v.size()) || !finite(dv.data(), dv.size()))
        return bad("a tile's vertices are not numbers");

    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = p[std::size_t(i)];
        const int n = poly.vertCount;
        // Must come before the corner loop: verts and neis are fixed arrays of
        // DT_VERTS_PER_POLYGON entries.
        if (n < 3 || n > DT_VERTS_PER_POLYGON) return bad("a polygon has a bad corner count");
        if (poly.getType() != DT_POLYTYPE_GROUND) return bad("a polygon is of an unknown type");
        if (poly.getArea() >= NavMesh::kAreaCount)
            return bad("a polygon's area is beyond the 16 area bits");
        for (int k = 0; k < n; ++k) {
            if (poly.verts[k] >= h.vertCount) return bad("a polygon's corner is out of range");
            // Neighbours inside the tile are stored plus one, with 0 for an edge without one. In a
            // tile of 10 polygons the value 10 therefore names the last polygon and 11 is refused.
            // With DT_EXT_LINK set, the low byte is a side from 0 to 7 instead.
            const unsigned short nei = poly.neis[k];
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7) return bad("a polygon's border side is out of range");
            } else if (nei > h.polyCount) {
                return bad("a polygon's neighbour is out of range");
            }
        }
        const dtPolyDetail& d = pd[std::size_t(i)];
        // Summed in 64 bits, because a large base plus the count could wrap in 32 bits and pass.
        // The loop below relies on this range.
        if (std::uint64_t(d.vertBase) + d.vertCount > std::uint64_t(h.detailVertCount) ||
            d.triCount < 1 ||
            std::uint64_t(d.triBase) + d.triCount > std::uint64_t(h.detailTriCount))
            return bad("a polygon's detail is out of range");
        for (unsigned int t = d.triBase; t < d.triBase + d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (dt[std::size_t(t) * 4 + std::size_t(k)] >= n + d.vertCount)
                    return bad("a detail triangle's corner is out of range");
    }
    // The bounding-volume tree is walked front to back: a leaf names a polygon, an inner node
    // how far on its subtree ends.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int index = bv[std::size_t(i)].i;
        // A negative value is the jump to the next subtree and may lead at most to the end of the
        // table: with 7 nodes, node 4 may hold -3 but not -4. INT_MIN is refused first because it
        // cannot be negated.
        if (index >= 0 ? index >= h.polyCount : index == INT_MIN || -index > h.bvNodeCount - i)
            return bad("a tile's bounding-volume tree is out of range");
    }
    return true;
}

// Damaged alone makes Bake set the file aside; Missing and Stale just lead on to the next source
// of tiles.
enum class CacheRead { Read, Missing, Stale, Damaged };

// Fills every job's tile from the cache file. Missing: no file (or one that cannot be read now);
// Stale: a sound file of another version, ground or settings; Damaged: anything else, with
// `why`. Nothing is filled unless the whole file is read.
CacheRead ReadCache(const std::string& path, std::uint64_t key, std::vector<TileJob>& jobs,
                    std::string& why) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    const ReadStatus status = ReadWholeFile(path, bytes, kMaxCacheBytes, &error);
    if (status == ReadStatus::TooLarge) {
        why = error;
        return CacheRead::Damaged;
    }
    if (status != ReadStatus::Read) return CacheRead::Missing;
    auto damaged = [&why](const char* text) {
        why = text;
        return CacheRead::Damaged;
    };
    // The length test also keeps the subtraction below from wrapping on a file shorter than its
    // checksum.
    if (bytes.size() < sizeof kCacheMagic + sizeof(std::uint64_t) ||
        std::memcmp(bytes.data(), kCacheMagic, sizeof kCacheMagic) != 0)
        return damaged("not a navigation cache");
    const std::size_t body = bytes.size() - sizeof(std::uint64_t);
    CacheHash f;
    f.Add(bytes.data(), body);
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    // Checked before the version and key are read, so that Stale is said of an intact file and
    // damage is not mistaken for another bake.
    if (checksum != f.h) return damaged("its checksum does not match");
    bytes.resize(body);
    std::size_t at = sizeof kCacheMagic;
    std::uint32_t version = 0, count = 0;
    std::uint64_t fileKey = 0;
    if (!Take(bytes, at, version) || !Take(bytes, at, fileKey)) return damaged("it is cut short");
    if (version != kCacheVersion || fileKey != key) return CacheRead::Stale;
    // The key covers the ground and the settings that decide the tile grid, so with an equal key
    // another count cannot come from a normal bake.
    if (!Take(bytes, at, count) || count != jobs.size())
        return damaged("it holds another number of tiles");
    // The tiles are handled in three passes: locate them all, check them all, then allocate. Jobs
    // are filled in the last pass, so a bad tile at the end leaves none of them changed.
    std::vector<std::pair<std::size_t, std::uint32_t>> tiles;  // offset, size
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (!Take(bytes, at, size) || bytes.size() - at < size) return damaged("it is cut short");
        tiles.emplace_back(at, size);
        at += size;
    }
    if (at != bytes.size()) return damaged("it has bytes after its last tile");
    std::uint64_t polygons = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto [offset, size] = tiles[i];
        if (size == 0) continue;
        // Bake never makes a tile where no ground lies.
        if (jobs[i].triangles.empty()) return damaged("a tile lies where there is no ground");
        if (!ValidTile(bytes.data() + offset, size, jobs[i].tx, jobs[i].ty, why))
            return CacheRead::Damaged;
        dtMeshHeader h;
        std::memcpy(&h, bytes.data() + offset, sizeof h);
        polygons += static_cast<std::uint64_t>(h.polyCount);
    }
    // A bake without a walkable surface is not kept, so such a file was not written by one.
    if (polygons == 0) return damaged("it holds no walkable surface");
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto [offset, size] = tiles[i];
        if (size == 0) continue;
        // Taken from Detour's allocator because the mesh, or Bake on failure, releases it with
        // dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        // Without memory the tiles copied so far are released and every job is empty again, ready
        // for BuildTile. The answer is Missing because nothing is wrong with the file.
        if (!data) {
            for (std::size_t k = 0; k < i; ++k) {
                dtFree(jobs[k].data);
                jobs[k].data = nullptr;
                jobs[k].size = 0;
            }
            return CacheRead::Missing;
        }
        std::memcpy(data, bytes.data() + offset, size);
        jobs[i].data = data;
        jobs[i].size = static_cast<int>(size);
    }
    return CacheRead::Read;
}

// Field order and sizes must mirror ReadCache. Tiles carry no position of their own outside their
// data, since their order in `jobs` gives it; an empty tile is a size of 0. Two empty tiles make 8
// + 4 + 8 + 4 bytes of header, 8 of sizes and 8 of checksum, 40 in all. A failed write is only
// logged, and the bake goes on.
void WriteCache(const std::string& path, std::uint64_t key, const std::vector<TileJob>& jobs,
                Log& log) {
    std::vector<std::uint8_t> bytes(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
    auto put = [&bytes](const auto& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    };
    put(kCacheVersion);
    put(key);
    put(static_cast<std::uint32_t>(jobs.size()));
    for (const TileJob& j : jobs) {
        const std::uint32_t size = j.data ? static_cast<std::uint32_t>(j.size) : 0;
        put(size);
        if (size) bytes.insert(bytes.end(), j.data, j.data + size);
    }
    CacheHash f;
    // Hashed before its own value is appended, so it covers exactly the bytes that ReadCache
    // hashes as the body.
    f.Add(bytes.data(), bytes.size());
    put(f.h);
    std::string error;
    if (!WriteFileAtomically(path, std::span<const std::uint8_t>(bytes), &error))
        log.Warning("NavMesh: the tile cache was not written: " + error);
}

}  // namespace

bool NavMesh::Bake(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    const auto start = std::chrono::steady_clock::now();
    // The old mesh goes before the input is checked, so a failed bake leaves no mesh at all and
    // the agents without destinations.
    Clear();
    auto fail = [&](const std::string& why) {
        world_.log().Error("NavMesh: " + why + "; no navigation mesh");
        bakeSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return false;
    };
    const std::size_t tris = g.indices.size() / 3;
    if (tris == 0 || g.indices.size() % 3 != 0) return fail("no ground triangles");
    if (g.areas.size() != tris) return fail("one area per triangle is needed");
    // Checked once here because CacheKey's users, the sorting into tiles and BuildTile index the
    // vertices without a test.
    for (int i : g.indices)
        if (i < 0 || static_cast<std::size_t>(i) >= g.vertices.size())
            return fail("a triangle index is out of range");
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8)
        return fail("bad cell or tile size");

    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    // Every vertex counts towards the bounds, even one that no triangle uses, so a stray vertex
    // enlarges the tile grid.
    for (const Vector3& v : g.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("a vertex is not a number");
        const float* f = F(v);
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], f[k]);
            bmax[k] = std::max(bmax[k], f[k]);
        }
    }
    bmax[1] += s.agentHeight;  // room above the highest ground

    // Areas as Recast sees them: 0 is not walkable, area a is a + 1.
    std::vector<unsigned char> recastAreas(tris, RC_NULL_AREA);
    // A slope limit turned into a limit on the normal's height: at 45 degrees the normal's y must
    // be at least about 0.71. A triangle facing down has a negative y and drops out as well.
    const float minNormalY = std::cos(std::clamp(s.agentSlope, 0.0f, 90.0f) * kDeg2Rad);
    bool warnedArea = false;
    for (std::size_t t = 0; t < tris; ++t) {
        int area = g.areas[t];
        if (area == kNotWalkableArea) continue;
        if (area >= kAreaCount) {
            if (!warnedArea)
                world_.log().Warning("NavMesh: area " + std::to_string(area) +
                                     " is above 15; baked as area 0");
            warnedArea = true;
            area = kWalkableArea;
        }
        const Vector3 &a = g.vertices[g.indices[t * 3]], &b = g.vertices[g.indices[t * 3 + 1]],
                      &c = g.vertices[g.indices[t * 3 + 2]];
        // One corner under the water level is enough to make the whole triangle unwalkable.
        if (std::min({a.y, b.y, c.y}) < s.waterLevel) continue;
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        if (n.y < minNormalY) continue;
        recastAreas[t] = static_cast<unsigned char>(area + 1);
    }

    BakeInput in{};
    in.geometry = &g;
    in.recastAreas = &recastAreas;
    rcConfig& cfg = in.base;
    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounded so that the mesh never promises more than the agent can do. With 0.25 m cells in
    // both directions, a height of 1.6 m becomes 7 cells (up from 6.4), a climb of 0.6 m becomes 2
    // cells (down from 2.4) and a radius of 0.6 m becomes 3 cells (up from 2.4).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // From square metres to cells: 2 m² at a cell size of 0.5 m is 2 / 0.25 = 8 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    // Detour's own limit, DT_VERTS_PER_POLYGON; tiles with larger polygons would be refused.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion uses up walkableRadius cells from the outside, and three more are kept as padding.
    // Width and height below include the border on both sides.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // A distance of 0 switches Recast's extra height samples off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcVcopy(in.bmin, bmin);
    rcVcopy(in.bmax, bmax);
    in.tileWorld = cfg.tileSize * cfg.cs;
    in.agentHeight = s.agentHeight;
    in.agentRadius = s.agentRadius;
    in.agentClimb = s.agentClimb;
    agentClimb_ = s.agentClimb;

    // Ground 100 m wide with 16 m tiles gives ceil(6.25) = 7 tiles. The minimum of 1 covers ground
    // without extent along an axis.
    const int tw = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / in.tileWorld)));
    const int th = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / in.tileWorld)));
    const unsigned int tileCount = static_cast<unsigned int>(tw * th);
    // Bits needed to number the tiles: 49 tiles round up to 64, which is 6 bits. Tiles and
    // polygons share 22 bits of a 32-bit reference, so 6 tile bits leave 16 for polygons (65536
    // per tile), and the limit of 14 still leaves 8 (256 per tile).
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(tileCount)));
    if (tileBits > 14) return fail("the ground is too large for its tile size");

    std::vector<TileJob> jobs(tileCount);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            jobs[y * tw + x].tx = x;
            jobs[y * tw + x].ty = y;
        }
    const float border = cfg.borderSize * cfg.cs;
    for (std::size_t t = 0; t < tris; ++t) {
        const Vector3 &a = g.vertices[g.indices[t * 3]], &b = g.vertices[g.indices[t * 3 + 1]],
                      &c = g.vertices[g.indices[t * 3 + 2]];
        // A triangle goes to each tile whose widened box it may touch, measured from the ground's
        // corner. With 16 m tiles and a 1.25 m border, one from x = 14 to 15.5 spreads to 12.75
        // and 16.75 and is listed in tiles 0 and 1.
        const float x0 = std::min({a.x, b.x, c.x}) - border - bmin[0];
        const float x1 = std::max({a.x, b.x, c.x}) + border - bmin[0];
        const float z0 = std::min({a.z, b.z, c.z}) - border - bmin[2];
        const float z1 = std::max({a.z, b.z, c.z}) + border - bmin[2];
        const int tx0 = std::max(0, static_cast<int>(std::floor(x0 / in.tileWorld)));
        const int tx1 = std::min(tw - 1, static_cast<int>(std::floor(x1 / in.tileWorld)));
        const int tz0 = std::max(0, static_cast<int>(std::floor(z0 / in.tileWorld)));
        const int tz1 = std::min(th - 1, static_cast<int>(std::floor(z1 / in.tileWorld)));
        for (int z = tz0; z <= tz1; ++z)
            for (int x = tx0; x <= tx1; ++x)
                jobs[z * tw + x].triangles.push_back(static_cast<int>(t));
    }

    const std::string cachePath = cacheFolder_.empty() ? "" : cacheFolder_ + "/navmesh.cache";
    // Hashing reads the whole ground, so it is skipped when there is no cache to compare with.
    const std::uint64_t key = cachePath.empty() && shippedCache_.empty() ? 0 : CacheKey(g, s);
    // Turned off when a damaged file could not be set aside, so that this bake writes no cache.
    bool mayWrite = !cachePath.empty();
    auto readCache = [&](const std::string& path, bool shipped) {
        std::string why;
        const CacheRead read = ReadCache(path, key, jobs, why);
        if (read == CacheRead::Damaged &&
            !SetDamagedCacheAside(path, "navigation cache", why, &world_.log(), shipped))
            mayWrite = false;
        return read == CacheRead::Read;
    };
    // The cache folder's own file is tried before the shipped one. Tiles read from the shipped
    // file are not written to the folder, as writing happens after a real build.
    bakeFromCache_ = !cachePath.empty() && readCache(cachePath, false);
    if (!bakeFromCache_ && !shippedCache_.empty()) bakeFromCache_ = readCache(shippedCache_, true);
    if (!bakeFromCache_) {
        int threads =
            s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
        // hardware_concurrency may answer 0, which the clamp turns into 1; more threads than tiles
        // would have nothing to do.
        threads = std::clamp(threads, 1, static_cast<int>(tileCount));
        // Hands each tile number to exactly one worker. As every tile goes into its own slot, the
        // result does not depend on which thread is faster.
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                BuildTile(in, jobs[i]);
        };
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread is a worker too. The jobs may be read again once
        // all threads are joined.
        for (int i = 1; i < threads; ++i)
            pool.emplace_back(worker);
        worker();
        for (auto& t : pool)
            t.join();
        // Ground without a walkable surface is baked again at every start rather than kept.
        const bool walkable =
            std::any_of(jobs.begin(), jobs.end(), [](const TileJob& j) { return j.data; });
        if (mayWrite && walkable) WriteCache(cachePath, key, jobs, world_.log());
    }

    mesh_ = dtAllocNavMesh();
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = in.tileWorld;
    params.tileHeight = in.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    // No tile has been given to the mesh yet, so the jobs still own their data and it must be
    // freed here.
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
        for (auto& j : jobs)
            dtFree(j.data);
        FreeMesh();
        return fail("Detour could not make the mesh");
    }
    for (auto& j : jobs) {
        if (!j.data) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(j.data);
        const int polys = header->polyCount;
        // With DT_TILE_FREE_DATA the mesh owns the data once addTile succeeds; after a refusal it
        // is still ours to free. A tile with more polygons than the reference bits can number is
        // left out, and the rest of the mesh is kept.
        if (polys > params.maxPolys ||
            dtStatusFailed(mesh_->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(j.data);
            world_.log().Warning("NavMesh: a tile could not be added");
            continue;
        }
        ++tiles_;
        polygons_ += polys;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 4096))) {
        FreeMesh();
        return fail("Detour could not make the mesh query");
    }
    bakeSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (polygons_ == 0) {
        world_.log().Warning("NavMesh: the ground has no walkable surface");
        FreeMesh();
        return false;
    }
    // Twice the registered agents, at least 64, so that later ones fit without another rebuild: 50
    // agents give 100 places. This call also places all registered agents on the new mesh.
    RebuildCrowd(std::max<int>(64, static_cast<int>(agents_.size()) * 2));
    return true;
}

bool NavMesh::SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance,
                             int areaMask) const {
    hit = NavMeshHit{};
    // The negated comparison refuses a NaN distance too.
    if (!query_ || !(maxDistance >= 0) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z))
        return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(FlagsOf(areaMask));
    if (!filter.getIncludeFlags()) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(F(point), ext, &filter, &ref, nearest)) || !ref)
        return false;
    const Vector3 p = V(nearest);
    const float d = Vector3::Distance(p, point);
    // The search covers a box, but the caller asked for a radius. With a maxDistance of 2, a point
    // 2 m off in both x and z lies in the box yet is 2.83 m away, and is refused.
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The variant without checks is enough here, as the reference has just come from a query on
    // this same mesh.
    mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = p;
    hit.distance = d;
    // The same form as areaMask, one bit per area: area 3 gives 8.
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

// ---- agents --------------------------------------------------------------------------------

int NavMesh::FilterSlot(int areaMask) {
    const int flags = FlagsOf(areaMask);
    for (std::size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == flags) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!warnedFilters_)
            world_.log().Warning(
                "NavMesh: more than 16 agent area masks; extra ones walk all areas");
        warnedFilters_ = true;
        return 0;
    }
    filterMasks_.push_back(flags);
    const int slot = static_cast<int>(filterMasks_.size()) - 1;
    if (crowd_)
        crowd_->getEditableFilter(slot)->setIncludeFlags(static_cast<unsigned short>(flags));
    return slot;
}

namespace {
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int filterSlot) {
    dtCrowdAgentParams p{};
    // The lower bounds keep a zero radius or height from reaching the crowd. The ranges below grow
    // with the radius: at 0.5 m, neighbours count within 6 m and the path is optimised over 15 m.
    p.radius = std::max(0.05f, a.radius());
    p.height = std::max(0.1f, a.height());
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = a.speed();
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    // No DT_CROWD_OPTIMIZE_VIS: its visibility ray casts per agent cost about 15 % of a crowd
    // update, and the topology optimisation keeps the corridors short enough for animals.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.obstacleAvoidanceType() != ObstacleAvoidanceType::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidanceType()) - 1);
    }
    p.queryFilterType = static_cast<unsigned char>(filterSlot);
    return p;
}
}  // namespace

// A Detour crowd's capacity and largest radius are fixed when it is made, so growing either means
// a new crowd. Positions are saved first, then each agent is placed again and those under way ask
// for their path anew; their speed starts from zero.
void NavMesh::RebuildCrowd(int capacity) {
    if (!mesh_) return;
    ++crowdRebuilds_;
    // Starting at 2 m lets agents up to that radius join later without a rebuild.
    float radius = 2;
    for (NavMeshAgent* a : agents_)
        radius = std::max(radius, a->radius());
    std::vector<NavMeshAgent*> placed;
    for (NavMeshAgent* a : agents_) {
        // Must be read before the old crowd is freed. Resetting index_ as well keeps Place from
        // removing an agent from the new crowd by its old number.
        if (a->index_ >= 0 && crowd_) a->position_ = V(crowd_->getAgent(a->index_)->npos);
        a->index_ = -1;
    }
    crowdCount_ = 0;
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, radius, mesh_)) {
        world_.log().Error("NavMesh: the crowd could not be made");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        capacity_ = 0;
        return;
    }
    capacity_ = capacity;
    crowdRadius_ = radius;
    // Avoidance qualities Low, Medium, Good and High.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams op = *crowd_->getObstacleAvoidanceParams(0);
        op.velBias = 0.5f;
        op.adaptiveDivs = divs[i];
        op.adaptiveRings = rings[i];
        op.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &op);
    }
    if (filterMasks_.empty()) filterMasks_.push_back(0xffff);
    for (std::size_t i = 0; i < filterMasks_.size(); ++i)
        crowd_->getEditableFilter(static_cast<int>(i))
            ->setIncludeFlags(static_cast<unsigned short>(filterMasks_[i]));
    // Looked up before the loop because Place sorts agents into near and far.
    FindFocus();
    for (NavMeshAgent* a : agents_) {
        // Arrived or stopped agents get no new request; SetStopped makes one when a stopped agent
        // is released.
        const bool had = a->hasTarget_ && !a->arrived_;
        Place(*a, a->onMesh_ ? a->position_ : a->transform().position());
        if (had && a->onMesh_ && !a->stopped_) RequestTarget(*a);
    }
}

// Takes the agent out of wherever it is and puts it on the nearest polygon its mask allows, in the
// crowd or as a far agent. The destination flags are left alone, but the new place has no path: a
// caller that wants the agent to go on must call RequestTarget. False leaves it registered but off
// the mesh.
bool NavMesh::Place(NavMeshAgent& a, Vector3 position) {
    ++a.revision_;
    RemoveFromCrowd(a);
    a.onMesh_ = false;
    // Set even when placing fails, so Update tries an agent off the mesh again once its transform
    // moves, not in each frame.
    a.written_ = position;
    a.position_ = position;
    if (!crowd_ || !query_) return false;
    const Vector3 ext = PlacementExtents(a);
    dtQueryFilter filter;
    filter.setIncludeFlags(FlagsOf(a.areaMask()));
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(F(position), F(ext), &filter, &ref, nearest)) ||
        !ref)
        return false;
    if (IsFar(V(nearest))) {
        PlaceFar(a, ref, V(nearest));
        return true;
    }
    if (crowdCount_ >= capacity_ || a.radius() > crowdRadius_) {
        // A full crowd of 64 grows to max(128, 130) = 130. The rebuild calls Place again for the
        // agents in agents_, so `a` must already be in that list.
        RebuildCrowd(std::max(capacity_ * 2, (crowdCount_ + 1) * 2));
        return a.onMesh_;  // the rebuild placed every agent, this one included
    }
    const dtCrowdAgentParams params = ParamsOf(a, FilterSlot(a.areaMask()));
    int index = crowd_->addAgent(nearest, &params);
    if (index < 0) return false;
    a.index_ = index;
    ++crowdCount_;
    a.onMesh_ = true;
    a.position_ = V(nearest);
    if (a.updatePosition && !a.carried) {
        a.transform().SetPosition(a.position_);
        // Read back instead of copied, because Update compares it with the transform's own answer,
        // which may differ slightly from the value set.
        a.written_ = a.transform().position();
    }
    return true;
}

// Can be called twice in a row: the counters go down only if the agent was in the crowd or far.
// onMesh_ and the destination are left to the caller.
void NavMesh::RemoveFromCrowd(NavMeshAgent& a) {
    ++a.revision_;
    if (a.index_ >= 0 && crowd_) {
        crowd_->removeAgent(a.index_);
        --crowdCount_;
    }
    a.index_ = -1;
    if (a.far_) --farCount_;
    a.far_ = false;
}

// Only notes or queues the wish: a far agent finds its path at its next step, the crowd within its
// updates. Until then PathPending is true.
void NavMesh::RequestTarget(NavMeshAgent& a) {
    ++a.revision_;
    if (a.far_ && a.hasTarget_) {
        a.farState_->needsPath = true;
        a.farState_->pathFailed = false;
        return;
    }
    if (!crowd_ || a.index_ < 0 || !a.hasTarget_) return;
    crowd_->requestMoveTarget(a.index_, a.targetRef_, F(a.target_));
}

// Clears the velocities as well, otherwise the agent would glide on with what was left. hasTarget_
// and target_ stay, which lets SetStopped resume the walk.
void NavMesh::Stop(NavMeshAgent& a) {
    ++a.revision_;
    if (a.far_) {
        NavFarAgent& f = *a.farState_;
        dtVset(f.vel, 0, 0, 0);
        dtVset(f.dvel, 0, 0, 0);
        f.needsPath = false;
        return;
    }
    if (!crowd_ || a.index_ < 0) return;
    crowd_->resetMoveTarget(a.index_);
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.index_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void NavMesh::Register(NavMeshAgent& a) {
    if (a.nav_ == this) return;
    a.nav_ = this;
    a.hasTarget_ = a.arrived_ = false;
    // Added before Place, since a full crowd is rebuilt from this list and the new agent has to be
    // in it.
    agents_.push_back(&a);
    Place(a, a.transform().position());
}

void NavMesh::Unregister(NavMeshAgent& a) {
    if (a.nav_ != this) return;
    RemoveFromCrowd(a);
    a.onMesh_ = a.hasTarget_ = a.arrived_ = false;
    a.nav_ = nullptr;
    std::erase(agents_, &a);
}

// The destination is moved onto the mesh first. When nothing is found within reach, the answer is
// false and an earlier destination stays in force.
bool NavMesh::SetDestination(NavMeshAgent& a, Vector3 target) {
    if (!a.onMesh_ || !query_ || (a.index_ < 0 && !a.far_)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(FlagsOf(a.areaMask()));
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(
            query_->findNearestPoly(F(target), kDestinationExtents, &filter, &ref, nearest)) ||
        !ref)
        return false;
    a.target_ = V(nearest);
    a.targetRef_ = ref;
    a.hasTarget_ = true;
    a.arrived_ = false;
    if (Vector3::Distance(a.position_, a.target_) <= a.stoppingDistance()) {
        // Already there: no need to start walking only to stop again.
        a.pathEnd_ = a.target_;
        a.arrived_ = true;
        Stop(a);
        return true;
    }
    // A stopped agent just remembers the destination; SetStopped(false) requests it.
    if (!a.stopped_) RequestTarget(a);
    return true;
}

void NavMesh::SetStopped(NavMeshAgent& a, bool stopped) {
    if (a.stopped_ == stopped) return;
    a.stopped_ = stopped;
    if (stopped)
        Stop(a);
    else if (a.hasTarget_ && !a.arrived_)
        RequestTarget(a);
}

void NavMesh::ResetPath(NavMeshAgent& a) {
    a.hasTarget_ = a.arrived_ = false;
    Stop(a);
}

bool NavMesh::Warp(NavMeshAgent& a, Vector3 position) {
    // Dropped before Place, because a rebuild started from there would request the old destination
    // again.
    a.hasTarget_ = a.arrived_ = false;
    const bool ok = Place(a, position);
    // Off the mesh the object still goes where it was sent, and written_ keeps Update from taking
    // that for a move by the game.
    if (!ok && a.updatePosition) {
        a.transform().SetPosition(position);
        a.written_ = a.transform().position();
    }
    return ok;
}

float NavMesh::RemainingDistance(const NavMeshAgent& a) const {
    if (a.far_ && a.onMesh_ && a.hasTarget_) return FarRemainingDistance(a);
    if (!a.onMesh_ || !a.hasTarget_ || !crowd_ || a.index_ < 0) return 0;
    const dtCrowdAgent* ag = crowd_->getAgent(a.index_);
    const Vector3 pos = V(ag->npos);
    // A destination that cannot be reached is walked to the path's end nearest to it; once
    // there, what is left is measured to that end, as it was along the way.
    if (a.arrived_) return Vector3::Distance(pos, a.pathEnd_);
    // Without a finished path the straight line stands in, so the value can rise once the path is
    // known.
    if (a.stopped_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return Vector3::Distance(pos, a.target_);
    return CorridorLength(pos, ag->corridor.getTarget(), ag->corridor.getPath(),
                          ag->corridor.getPathCount(), ag->cornerVerts, ag->cornerFlags,
                          ag->ncorners);
}

float NavMesh::CorridorLength(Vector3 pos, const float* target, const unsigned int* path, int count,
                              const float* cornerVerts, const unsigned char* cornerFlags,
                              int cornerCount) const {
    auto pathLength = [&](const float* corners, int n) {
        float sum = 0;
        Vector3 prev = pos;
        for (int i = 0; i < n; ++i) {
            Vector3 c = V(&corners[i * 3]);
            sum += Vector3::Distance(prev, c);
            prev = c;
        }
        return sum;
    };
    // The crowd's next corners are enough when the last one is the path's end: from (0,0,0) over
    // (3,0,0) to (3,0,4) makes 3 + 4 = 7. Otherwise the whole corridor is straightened below,
    // which costs more.
    if (cornerCount > 0 && (cornerFlags[cornerCount - 1] & DT_STRAIGHTPATH_END))
        return pathLength(cornerVerts, cornerCount);
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    query_->findStraightPath(F(pos), target, path, count, corners, flags, refs, &n, kMaxCorners);
    if (n == 0) return Vector3::Distance(pos, V(target));
    return pathLength(corners, n);
}

Vector3 NavMesh::Velocity(const NavMeshAgent& a) const {
    if (a.far_) return V(a.farState_->vel);
    if (!crowd_ || a.index_ < 0) return {};
    return V(crowd_->getAgent(a.index_)->vel);
}

Vector3 NavMesh::DesiredVelocity(const NavMeshAgent& a) const {
    if (a.far_) return V(a.farState_->dvel);
    if (!crowd_ || a.index_ < 0) return {};
    // The velocity wanted before obstacle avoidance; Velocity gives the one the agent really moves
    // with.
    return V(crowd_->getAgent(a.index_)->dvel);
}

bool NavMesh::PathPending(const NavMeshAgent& a) const {
    if (a.far_) return a.hasTarget_ && !a.arrived_ && !a.stopped_ && a.farState_->needsPath;
    if (!crowd_ || a.index_ < 0 || !a.hasTarget_ || a.arrived_ || a.stopped_) return false;
    // A failed request is not among these states, so it does not count as pending.
    const auto state = crowd_->getAgent(a.index_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Agents outside the crowd need nothing here, as their settings are read when they join it. A
// radius beyond the crowd's limit needs a new crowd, which adds the agent with its new settings.
void NavMesh::ParamsChanged(NavMeshAgent& a) {
    if (!crowd_ || a.index_ < 0) return;
    if (a.radius() > crowdRadius_) {
        RebuildCrowd(capacity_);
        return;
    }
    const dtCrowdAgentParams p = ParamsOf(a, FilterSlot(a.areaMask()));
    crowd_->updateAgentParameters(a.index_, &p);
}

void NavMesh::FrameStep() {
    Update(world_.time().deltaTime());
}

void NavMesh::Update(float dt) {
    // Also returns for a time step of zero, such as while the game is paused.
    if (!crowd_ || !(dt > 0)) return;
    clock_ += dt;
    ++frame_;
    const bool focused = FindFocus();
    // Objects moved by game code take their agents along; agents cross the level of detail's
    // borders; far agents whose group's turn it is are walked below.
    std::vector<Ref<NavMeshAgent>> live;
    live.reserve(static_cast<std::size_t>(crowdCount_) + 64);
    // The crowd's agents in registration order, walked after the crowd's step.
    std::vector<NavMeshAgent*>& near = nearScratch_;
    near.clear();
    auto prepare = [&](NavMeshAgent& a) {
        if (a.carried) {
            // Back where its object stands, also after the crowd pushed it last frame.
            const Vector3 now = a.transform().position();
            const float dx = now.x - a.position_.x, dz = now.z - a.position_.z;
            // Tolerates 1 cm of drift (1e-4 is the square) and ignores height.
            if (dx * dx + dz * dz > 1e-4f || a.index_ < 0) Place(a, now);
            return;
        }
        if (a.updatePosition) {
            const Vector3 now = a.transform().position();
            // More than 1 mm away from what was last written means that other code moved the
            // object. The agent is placed there and, if it was under way, plans again.
            if ((now - a.written_).sqrMagnitude() > 1e-6f) {
                const bool had = a.hasTarget_ && !a.arrived_;
                if (Place(a, now) && had && !a.stopped_) RequestTarget(a);
                return;
            }
        }
        if (a.far_) {
            if (!focused || IsNear(a.position_)) {
                MakeNear(a);
                return;
            }
            const auto groups = static_cast<unsigned int>(FarGroups(a.position_));
            // Spreads far agents over the frames: with 8 groups, slot 3 is walked in frames 3, 11,
            // 19 and so on.
            if (frame_ % groups == a.farSlot_ % groups) live.emplace_back(&a);
        } else if (focused && a.index_ >= 0 && IsFar(a.position_)) {
            MakeFar(a);
        }
    };
    const int rebuilds = crowdRebuilds_;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        prepare(a);
        if (a.index_ >= 0) near.push_back(&a);
    }
    // A crowd made anew on the way placed every agent again.
    if (crowdRebuilds_ != rebuilds) {
        near.clear();
        for (NavMeshAgent* a : agents_)
            if (a->index_ >= 0) near.push_back(a);
    }
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : near)
        live.emplace_back(a);
    for (auto& ref : live) {
        NavMeshAgent* a = ref.get();
        if (!a) continue;
        Vector3 v;
        float turnDt = dt;
        if (a->far_) {
            // Read before StepFar, which may advance it. The turn below must cover all the time
            // since the last walk: 0.1 s at 120 degrees per second allows 12 degrees.
            const double last = a->farState_->lastStep;
            if (!StepFar(*a)) continue;  // standing: nothing to write
            turnDt = static_cast<float>(clock_ - last);
            v = V(a->farState_->vel);
        } else if (a->index_ >= 0) {
            const dtCrowdAgent* ag = crowd_->getAgent(a->index_);
            ++a->revision_;  // the crowd stepped it
            a->position_ = V(ag->npos);
            v = V(ag->vel);
        } else {
            continue;
        }
        if (a->carried) continue;
        if (a->updatePosition) {
            a->transform().SetPosition(a->position_);
            a->written_ = a->transform().position();
        }
        // Below 0.1 m/s (0.01 is the square) the direction is too unsteady to turn to.
        if (a->updateRotation && v.x * v.x + v.z * v.z > 0.01f) {
            const float want = std::atan2(v.x, v.z) * kRad2Deg;
            const float have = a->transform().eulerAngles().y;
            // Picks the shorter way round, from -180 to 180: from 350 to 10 degrees, 10 - 350 +
            // 540 = 200, less 180 is a turn of 20. The 540 keeps fmod's argument positive for a
            // heading of 0 to 360.
            float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
            const float step = a->angularSpeed() * turnDt;
            delta = std::clamp(delta, -step, step);
            a->transform().SetRotation(Quaternion::Euler(0, have + delta, 0));
        }
        if (a->far_ || a->index_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->index_);
        if (a->hasTarget_ && !a->arrived_ && !a->stopped_ &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            RemainingDistance(*a) <= std::max(a->stoppingDistance(), 0.05f)) {
            // Kept before Stop drops the move target. For an unreachable destination this is the
            // nearest point the path led to, from which RemainingDistance then measures.
            a->pathEnd_ = V(ag->corridor.getTarget());
            a->arrived_ = true;
            Stop(*a);
        }
    }
}

}  // namespace Engine
