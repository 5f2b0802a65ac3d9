#pragma once
// The navigation mesh of a World (world.Service<NavMesh>()), on Recast and Detour.
//
// The world hands in its ground as triangles (NavMeshGeometry) and bakes once when its scene
// loads; the mesh is tiled and baked on several threads. Water is not walkable: triangles with
// a corner below NavMeshBuildSettings::waterLevel, or given the area kNotWalkable, are left out
// (they still block). Every other triangle carries an area type 0..15 (Detour keeps 16 area
// bits per polygon); area masks are 32-bit with bit i for area i, of which bits 0..15 count.
//
// Agents (NavMeshAgent) are driven by a Detour crowd once per frame, after the Updates and
// routines and before the LateUpdates, by the frame's game seconds: nothing moves while the
// time scale is 0. A World without a baked mesh has no walkable surface: sampling fails and
// agents are not on the mesh.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace Engine {

class World;
class NavMeshAgent;

struct NavMeshBuildSettings {
    /// Agent size the mesh is baked for, metres; the mesh keeps agentRadius from walls and
    /// water.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    /// Highest step an agent climbs, metres, and steepest walkable slope, degrees.
    float agentClimb = 0.6f;
    float agentSlope = 45.0f;
    /// Voxel size, metres: smaller is finer and slower.
    float cellSize = 0.4f;
    float cellHeight = 0.2f;
    /// Tile edge in cells.
    int tileSize = 128;
    /// Regions smaller than this (metres squared) are dropped.
    float minRegionArea = 4.0f;
    float mergeRegionArea = 20.0f;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    /// Height detail: sample spacing in cells and the allowed error in cell heights.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    /// Triangles with a corner below this height are water (not walkable).
    float waterLevel = -1e30f;
    /// Worker threads for baking; 0 picks the machine's core count.
    int threads = 0;
};

/// Level of detail of the agents. Agents within `nearDistance` metres (measured across) of the
/// focus, the active object tagged `focusTag`, are driven exactly by the Detour crowd every
/// frame. Farther ones (beyond nearDistance + farMargin, so that an agent on the border does not
/// change every frame) leave the crowd: they are walked along their corridors in `farGroups`
/// time-sliced groups, one group a frame (each by the game seconds since its last step),
/// without obstacle avoidance or separation, and standing ones cost nothing. The number of
/// groups doubles (the rate halves) with every doubling of the distance beyond the border, up to
/// eight times `farGroups`. A far agent keeps
/// its destination, path, speeds and stopping distance; it only moves, turns and reaches its
/// destination in coarser steps. Without a focus tag, or without such an object, every agent
/// is exact.
struct NavMeshDetailSettings {
    std::string focusTag;
    float nearDistance = 120;
    float farMargin = 15;
    int farGroups = 8;
};

/// Ground triangles to bake, counter-clockwise seen from above.
struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<int> indices;          // three per triangle
    std::vector<unsigned char> areas;  // one per triangle

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area = 0);
    /// A height grid like TerrainCollider's: `columns` x `rows` heights (row-major, rows along
    /// +z), `cellSize` apart, the (0, 0) corner at `origin`; two triangles per cell.
    void AddHeightField(Vector3 origin, int columns, int rows, const std::vector<float>& heights,
                        Vector2 cellSize, int area = 0);
    std::size_t triangleCount() const { return indices.size() / 3; }
};

struct NavMeshHit {
    Vector3 position;
    /// Metres from the sampled point.
    float distance = 0;
    /// The area bit of the polygon hit (1 << area).
    int mask = 0;
    bool hit = false;
};

class NavMesh {
  public:
    static constexpr int AllAreas = -1;
    static constexpr int kWalkableArea = 0;
    static constexpr int kNotWalkableArea = 1;
    static constexpr int kAreaCount = 16;

    explicit NavMesh(World& world);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Bakes the mesh from `geometry`, replacing any earlier one; agents are placed again. Bad
    /// geometry is logged and leaves no mesh. Returns whether a mesh with polygons exists.
    bool Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
    /// Removes the mesh: agents are no longer on it.
    void Clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    /// Wall-clock seconds the last Bake took.
    double lastBakeSeconds() const { return bakeSeconds_; }
    /// Folder where Bake keeps its tiles ("navmesh.cache"), so that a later Bake of the same
    /// ground with the same settings reads them instead of baking (the same mesh, in a
    /// fraction of the time). A file of another version, ground or settings is baked anew and
    /// replaced. A damaged one (its checksum does not match, a tile does not hold together, it
    /// holds no walkable surface) is logged and kept aside as "navmesh.cache.unreadable.1"
    /// (see DamagedCache.h) before the mesh is baked and the file written anew; every tile is
    /// checked against its bytes before Detour sees it. Ground without a walkable surface writes
    /// no file. Empty (the default): no file.
    void SetCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }
    /// A cache file that comes with the game (read only), made for the ground it ships with:
    /// read when the folder has no file that matches. A file of other ground or settings, or a
    /// damaged one (logged, never moved), is passed over: the mesh is baked and the folder's
    /// file written. Empty (the default): none.
    void SetShippedCache(std::string file) { shippedCache_ = std::move(file); }
    /// Whether the last Bake read its tiles from a cache file (the folder's or the shipped one).
    bool lastBakeFromCache() const { return bakeFromCache_; }
    int tileCount() const { return tiles_; }
    /// Sets the level of detail (see NavMeshDetailSettings); takes effect at the next frame.
    void SetDetail(NavMeshDetailSettings settings);
    const NavMeshDetailSettings& detail() const { return detail_; }
    /// Agents in the crowd (exact) and far from the focus (coarse).
    int nearAgentCount() const { return crowdCount_; }
    int farAgentCount() const { return farCount_; }
    int polygonCount() const { return polygons_; }

    /// The nearest point of the walkable surface of an area in `areaMask` within `maxDistance`
    /// metres of `point`. False (hit cleared) when there is none or no mesh.
    bool SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance, int areaMask) const;

    // Used by NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, Vector3 target);
    void SetStopped(NavMeshAgent& agent, bool stopped);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vector3 position);
    float RemainingDistance(const NavMeshAgent& agent) const;
    Vector3 Velocity(const NavMeshAgent& agent) const;
    Vector3 DesiredVelocity(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;
    void ParamsChanged(NavMeshAgent& agent);

  private:
    void FrameStep();
    void Update(float dt);
    void RebuildCrowd(int capacity);
    bool Place(NavMeshAgent& agent, Vector3 position);
    void RemoveFromCrowd(NavMeshAgent& agent);
    void RequestTarget(NavMeshAgent& agent);
    void Stop(NavMeshAgent& agent);
    int FilterSlot(int areaMask);
    void FreeMesh();
    // Level of detail (NavMeshDetail.cpp).
    bool FindFocus();
    bool IsFar(Vector3 position) const;
    bool IsNear(Vector3 position) const;
    int FarGroups(Vector3 position) const;
    void MakeFar(NavMeshAgent& agent);
    void MakeNear(NavMeshAgent& agent);
    void PlaceFar(NavMeshAgent& agent, unsigned int ref, Vector3 position);
    bool StepFar(NavMeshAgent& agent);
    void FindFarCorners(NavMeshAgent& agent);
    float FarRemainingDistance(const NavMeshAgent& agent) const;
    float CorridorLength(Vector3 position, const float* target, const unsigned int* path, int count,
                         const float* corners, const unsigned char* flags, int cornerCount) const;

    World& world_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    float crowdRadius_ = 0;
    std::vector<NavMeshAgent*> agents_;
    std::vector<int> filterMasks_;
    double bakeSeconds_ = 0;
    int tiles_ = 0, polygons_ = 0;
    std::string cacheFolder_;
    std::string shippedCache_;
    bool bakeFromCache_ = false;
    float agentClimb_ = 0.6f;
    int hook_ = 0;
    bool warnedFilters_ = false;
    NavMeshDetailSettings detail_;
    Vector3 focus_;
    bool hasFocus_ = false;
    double clock_ = 0;
    unsigned long long frame_ = 0;
    unsigned int nextSlot_ = 0;
    int crowdCount_ = 0, farCount_ = 0;
    int crowdRebuilds_ = 0;                   // RebuildCrowd calls
    std::vector<NavMeshAgent*> nearScratch_;  // Update's list, its memory kept
};

}  // namespace Engine
