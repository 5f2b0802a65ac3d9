#pragma once
// A navigation agent: walks its object over the navigation mesh to a destination.
//
// Enabled on an active object it is placed on the mesh at its object's position (within about
// two radii across and one height up or down); if there is no mesh there it is not on the mesh
// and does nothing until warped, or moved by game code, onto it. Each frame the World's NavMesh
// moves it and writes its object's position (height from the mesh) and its heading. An object
// moved by game code takes its agent along (like Warp). Speeds in metres and degrees per game
// second.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class NavMesh;
struct NavFarAgent;

enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
  public:
    NavMeshAgent();
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float metresPerSecondSquared);
    /// Turning speed, degrees per second.
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond);
    /// The agent stops once its remaining distance is at most this (metres).
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres);
    float radius() const { return radius_; }
    void SetRadius(float metres);
    float height() const { return height_; }
    void SetHeight(float metres);
    /// Areas the agent may walk (bit i = area i).
    int areaMask() const { return areaMask_; }
    void SetAreaMask(int mask);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType t);
    /// When false the agent moves on the mesh but leaves its object's position (or rotation)
    /// alone; read nextPosition instead.
    bool updatePosition = true;
    bool updateRotation = true;
    /// A carried agent is a body that something else moves (an animal under its own
    /// controller): before each crowd step it is placed where its object stands (when that moved
    /// since), it never moves or turns its object, and the crowd's other agents keep their
    /// distance from it as from any agent. It is meant to have no destination.
    bool carried = false;

    /// Stopped agents keep their path and destination but stand still.
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool value);
    /// Sets a new destination (the nearest walkable point within 10 m across and 20 m up or
    /// down). False when the agent is not on the mesh or no walkable point is near.
    bool SetDestination(Vector3 target);
    /// The destination on the mesh, or the agent's position when it has none.
    Vector3 destination() const;
    /// Metres left along the path to the destination; 0 without one. A destination that cannot
    /// be reached is walked to the reachable point nearest to it, and measured to that point.
    float remainingDistance() const;
    /// Current velocity, world space, metres per second.
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    bool isOnNavMesh() const { return onMesh_; }
    bool hasPath() const { return hasTarget_; }
    bool pathPending() const;
    /// Places the agent at the nearest mesh point to `position` and clears its path. False
    /// (and not on the mesh) when there is no mesh point near.
    bool Warp(Vector3 position);
    void ResetPath();
    /// Where the agent stands on the mesh.
    Vector3 nextPosition() const { return position_; }

    /// Changes whenever what the agent reports (its position, velocity, remaining distance,
    /// path and stop state, parameters) may have changed: on every call that changes the agent,
    /// every frame the crowd steps it, and for a far agent only on its group's turns. While it
    /// stays the same, so does everything the agent reports; a per-frame reader of far agents
    /// may skip the frames in between.
    std::uint64_t revision() const { return revision_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavMesh;
    float speed_ = 3.5f, acceleration_ = 8, angularSpeed_ = 120, stoppingDistance_ = 0;
    float radius_ = 0.5f, height_ = 2;
    int areaMask_ = -1;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::Low;
    bool stopped_ = false;
    // Bookkeeping of the NavMesh.
    NavMesh* nav_ = nullptr;
    int index_ = -1;
    bool onMesh_ = false, hasTarget_ = false, arrived_ = false;
    unsigned int targetRef_ = 0;
    // The destination on the mesh, and where the walk to it ended (its nearest reachable point).
    Vector3 target_, pathEnd_, position_, written_;
    // Far from the NavMesh's focus the agent is out of the crowd and walked by the NavMesh at a
    // lower rate (far_); its corridor and velocity are kept in farState_ (made once, reused).
    bool far_ = false;
    std::unique_ptr<NavFarAgent> farState_;
    // Far agents are walked in groups, one group a frame: this one is in group farSlot_ % groups
    // (kept here, not in farState_, as every far agent is asked every frame).
    unsigned int farSlot_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace Engine
