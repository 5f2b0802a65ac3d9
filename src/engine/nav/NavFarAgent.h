#pragma once
// What the NavMesh keeps of an agent far from its focus: the agent is out of the Detour crowd
// and walked along its own corridor once every few frames, without avoidance or separation.

#include <DetourPathCorridor.h>

namespace Engine {

struct NavFarAgent {
    static constexpr int kMaxPath = 256;

    NavFarAgent() { corridor.init(kMaxPath); }

    dtPathCorridor corridor;
    float vel[3] = {0, 0, 0}, dvel[3] = {0, 0, 0};
    /// The NavMesh's clock (game seconds) when the agent was last walked.
    double lastStep = 0;
    /// Metres left along the corridor after the last step.
    float remaining = 0;
    /// The next corners of the straightened path (found once for a path, again when used up):
    /// far agents neither avoid nor separate, so they keep to it. after[i] is the length of the
    /// path from corner i to its end; cornerAt the corner walked to.
    static constexpr int kCorners = 16;
    float corners[kCorners * 3];
    float after[kCorners];
    int cornerCount = 0, cornerAt = 0;
    /// The destination waits for its path, found at the agent's next step.
    bool needsPath = false;
    /// No path leads towards the destination: the agent stands.
    bool pathFailed = false;
};

}  // namespace Engine
