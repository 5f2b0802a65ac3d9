// The NavMesh's level of detail: agents far from the focus leave the Detour crowd and are walked
// along their own corridors in time-sliced groups (see NavMeshDetailSettings).

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/DetourVectors.h"
#include "engine/nav/NavFarAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace Engine {

using detail::F;
using detail::V;

namespace {

constexpr int kMaxStraightPath = 256;

float Across(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

dtQueryFilter FilterOf(const NavMeshAgent& a) {
    dtQueryFilter filter;
    filter.setIncludeFlags(
        static_cast<unsigned short>(static_cast<unsigned int>(a.areaMask()) & 0xffffu));
    return filter;
}

void Zero(NavFarAgent& f) {
    dtVset(f.vel, 0, 0, 0);
    dtVset(f.dvel, 0, 0, 0);
}

}  // namespace

void NavMesh::SetDetail(NavMeshDetailSettings settings) {
    if (!(settings.nearDistance >= 0)) settings.nearDistance = 0;
    if (!(settings.farMargin >= 0)) settings.farMargin = 0;
    settings.farGroups = std::clamp(settings.farGroups, 1, 64);
    detail_ = std::move(settings);
}

bool NavMesh::FindFocus() {
    hasFocus_ = false;
    if (detail_.focusTag.empty()) return false;
    if (GameObject* go = world_.FindWithTag(detail_.focusTag)) {
        focus_ = go->transform().position();
        hasFocus_ = true;
    }
    return hasFocus_;
}

bool NavMesh::IsFar(Vector3 p) const {
    const float d = detail_.nearDistance + detail_.farMargin;
    return hasFocus_ && Across(p, focus_) > d * d;
}

int NavMesh::FarGroups(Vector3 p) const {
    const int groups = std::max(1, detail_.farGroups);
    const float border = detail_.nearDistance + detail_.farMargin;
    if (!(border > 0)) return groups;
    // Twice as many groups (half the rate) with every doubling of the distance, up to 8 times.
    const float d2 = Across(p, focus_);
    int tier = 1;
    for (float reach = 2 * border; tier < 8 && d2 >= reach * reach; reach *= 2)
        tier *= 2;
    return groups * tier;
}

bool NavMesh::IsNear(Vector3 p) const {
    return !hasFocus_ || Across(p, focus_) < detail_.nearDistance * detail_.nearDistance;
}

void NavMesh::PlaceFar(NavMeshAgent& a, unsigned int ref, Vector3 position) {
    ++a.revision_;
    if (!a.farState_) a.farState_ = std::make_unique<NavFarAgent>();
    NavFarAgent& f = *a.farState_;
    f.corridor.reset(ref, F(position));
    Zero(f);
    f.needsPath = f.pathFailed = false;
    f.remaining = 0;
    f.cornerCount = f.cornerAt = 0;
    f.lastStep = clock_;
    a.farSlot_ = nextSlot_++;
    a.far_ = true;
    ++farCount_;
    a.onMesh_ = true;
    a.position_ = position;
    if (a.updatePosition) {
        a.transform().SetPosition(position);
        a.written_ = a.transform().position();
    }
}

void NavMesh::MakeFar(NavMeshAgent& a) {
    ++a.revision_;
    const dtCrowdAgent* ag = crowd_->getAgent(a.index_);
    const float remaining = RemainingDistance(a);
    const bool walking = a.hasTarget_ && !a.arrived_ && !a.stopped_;
    const int count = ag->corridor.getPathCount();
    const bool corridor = ag->targetState == DT_CROWDAGENT_TARGET_VALID && count > 0 &&
                          count <= NavFarAgent::kMaxPath;
    if (!a.farState_) a.farState_ = std::make_unique<NavFarAgent>();
    NavFarAgent& f = *a.farState_;
    f.corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    if (walking && corridor)
        f.corridor.setCorridor(ag->corridor.getTarget(), ag->corridor.getPath(), count);
    dtVcopy(f.vel, ag->vel);
    dtVcopy(f.dvel, ag->dvel);
    f.cornerCount = f.cornerAt = 0;
    if (walking && corridor) FindFarCorners(a);
    f.remaining = remaining;
    f.needsPath = walking && !corridor;
    f.pathFailed = false;
    f.lastStep = clock_;
    a.farSlot_ = nextSlot_++;
    a.position_ = V(ag->npos);
    crowd_->removeAgent(a.index_);
    --crowdCount_;
    a.index_ = -1;
    a.far_ = true;
    ++farCount_;
}

void NavMesh::MakeNear(NavMeshAgent& a) {
    float vel[3];
    dtVcopy(vel, a.farState_->vel);
    const bool walking = a.hasTarget_ && !a.arrived_ && !a.stopped_;
    RemoveFromCrowd(a);
    if (!Place(a, a.position_) || a.index_ < 0) return;
    if (walking) RequestTarget(a);
    dtVcopy(crowd_->getEditableAgent(a.index_)->vel, vel);
}

float NavMesh::FarRemainingDistance(const NavMeshAgent& a) const {
    const NavFarAgent& f = *a.farState_;
    if (a.arrived_) return Vector3::Distance(a.position_, a.pathEnd_);
    if (a.stopped_ || f.needsPath || f.pathFailed) return Vector3::Distance(a.position_, a.target_);
    return f.remaining;
}

// The straightened path from the agent's corridor position: its first corners, the length of
// the rest, and the metres left.
void NavMesh::FindFarCorners(NavMeshAgent& a) {
    NavFarAgent& f = *a.farState_;
    const dtPathCorridor& c = f.corridor;
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int n = 0;
    if (c.getPathCount() > 0)
        query_->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), points,
                                 flags, refs, &n, kMaxStraightPath);
    const Vector3 pos = V(c.getPos());
    int first = 0;
    while (first < n && Across(V(&points[first * 3]), pos) < 1e-4f)
        ++first;
    const int kept = std::min(n - first, NavFarAgent::kCorners);
    f.cornerCount = kept;
    f.cornerAt = 0;
    for (int i = 0; i < kept; ++i)
        dtVcopy(&f.corners[i * 3], &points[(first + i) * 3]);
    // What lies beyond the kept corners, then the length after each of them.
    float rest = 0;
    for (int i = first + kept; i < n; ++i)
        rest += Vector3::Distance(V(&points[(i - 1) * 3]), V(&points[i * 3]));
    for (int i = kept - 1; i >= 0; --i) {
        f.after[i] = rest;
        if (i > 0) rest += Vector3::Distance(V(&f.corners[(i - 1) * 3]), V(&f.corners[i * 3]));
    }
    f.remaining = kept > 0 ? Vector3::Distance(pos, V(f.corners)) + f.after[0] : 0;
}

// Walks a far agent by the game seconds since its last step: finds its path when its
// destination is new, then follows the path's corners at its speed (reached with its
// acceleration), stopping its stopping distance short of the end. True when it moved.
bool NavMesh::StepFar(NavMeshAgent& a) {
    ++a.revision_;  // its group's turn
    NavFarAgent& f = *a.farState_;
    const float dt = static_cast<float>(clock_ - f.lastStep);
    f.lastStep = clock_;
    if (!a.hasTarget_ || a.arrived_ || a.stopped_ || f.pathFailed || !(dt > 0)) {
        Zero(f);
        return false;
    }
    const dtQueryFilter filter = FilterOf(a);
    if (f.needsPath) {
        f.needsPath = false;
        dtPolyRef path[NavFarAgent::kMaxPath];
        int n = 0;
        const dtStatus status =
            query_->findPath(f.corridor.getFirstPoly(), a.targetRef_, f.corridor.getPos(),
                             F(a.target_), &filter, path, &n, NavFarAgent::kMaxPath);
        if (dtStatusFailed(status) || n == 0) {
            f.pathFailed = true;
            Zero(f);
            return false;
        }
        float end[3];
        dtVcopy(end, F(a.target_));
        // A destination that cannot be reached: walk to the nearest point of the path's end.
        if (path[n - 1] != a.targetRef_)
            query_->closestPointOnPoly(path[n - 1], F(a.target_), end, nullptr);
        f.corridor.setCorridor(end, path, n);
        FindFarCorners(a);
    } else if (f.cornerAt >= f.cornerCount) {
        FindFarCorners(a);
    }

    Vector3 pos = V(f.corridor.getPos());
    // Stop a little inside the stopping distance, as the crowd does by ending the step that
    // crosses it.
    const float stop = a.stoppingDistance() * 0.95f;
    const float toEnd = f.remaining;
    const float current = std::sqrt(f.vel[0] * f.vel[0] + f.vel[2] * f.vel[2]);
    const float speed = Mathf::MoveTowards(current, a.speed(), a.acceleration() * dt);
    // Whether this step reaches the point its stopping distance short of the end.
    const bool reaches = speed * dt >= toEnd - stop;
    float budget = std::min(speed * dt, std::max(0.0f, toEnd - stop));
    Vector3 heading{};
    while (budget > 1e-5f && f.cornerAt < f.cornerCount) {
        const Vector3 c = V(&f.corners[f.cornerAt * 3]);
        Vector3 d{c.x - pos.x, 0, c.z - pos.z};
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (len < 1e-3f) {
            ++f.cornerAt;
            continue;
        }
        d = d * (1 / len);
        if (heading.sqrMagnitude() == 0) heading = d;
        const float step = std::min(budget, len);
        f.corridor.movePosition(F(pos + d * step), query_, &filter);
        pos = V(f.corridor.getPos());
        budget -= step;
        if (step < len) break;
        ++f.cornerAt;
    }
    const Vector3 vel = heading * speed, dvel = heading * a.speed();
    dtVcopy(f.vel, F(vel));
    dtVcopy(f.dvel, F(dvel));
    a.position_ = pos;
    f.remaining = f.cornerAt < f.cornerCount
                      ? Vector3::Distance(pos, V(&f.corners[f.cornerAt * 3])) + f.after[f.cornerAt]
                      : 0;
    if (reaches || f.remaining <= std::max(a.stoppingDistance(), 0.05f)) {
        a.pathEnd_ = V(f.corridor.getTarget());
        a.arrived_ = true;
        Zero(f);
    }
    return true;
}

}  // namespace Engine
