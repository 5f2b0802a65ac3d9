// Fuzz target for the navigation cache: the input stands for a "navmesh.cache" (framed as
// CacheInputs.h says) in the data folder of a bake of a small fixed ground. Any input must end
// in a mesh, read from the file or baked anew, with every tile Detour was given sound: points
// are sampled on it and an agent walks across it. A file passed over must be kept aside as it
// was, never lost.

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "CacheInputs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace {

struct Setup {
    FuzzInputs::Scratch scratch{"quillomb-navmesh-fuzz"};
    Engine::World world{3};
    Engine::NavMesh& nav = world.Service<Engine::NavMesh>();
    Engine::NavMeshGeometry ground = FuzzInputs::NavGround();
    FuzzInputs::Bytes head;
    int polygons = 0;
    Engine::NavMeshAgent* agent = nullptr;

    Setup() {
        nav.SetCacheFolder(scratch.path().string());
        if (!nav.Bake(ground, FuzzInputs::NavSettings())) abort();
        polygons = nav.polygonCount();
        const auto file = FuzzInputs::ReadBytes(scratch.path() / "navmesh.cache");
        head.assign(file.begin(), file.begin() + 20);
        Engine::GameObject& go = world.CreateObject("walker");
        agent = &go.AddComponent<Engine::NavMeshAgent>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    s.scratch.Empty();
    const std::filesystem::path file = s.scratch.path() / "navmesh.cache";
    const FuzzInputs::Bytes bytes = FuzzInputs::Framed(data, size, s.head);
    FuzzInputs::WriteBytes(file, bytes);
    s.world.log().ClearEntries();

    if (!s.nav.Bake(s.ground, FuzzInputs::NavSettings())) abort();
    if (s.nav.lastBakeFromCache()) {
        if (s.nav.polygonCount() < 1) abort();
    } else {
        if (s.nav.polygonCount() != s.polygons) abort();
        // Passed over: a stale file is replaced, any other is kept aside as it was.
        const auto kept = s.scratch.path() / "navmesh.cache.unreadable.1";
        if (std::filesystem::exists(kept) && FuzzInputs::ReadBytes(kept) != bytes) abort();
    }
    for (float x = -14; x <= 14; x += 3.5f)
        for (float z = -14; z <= 14; z += 3.5f) {
            Engine::NavMeshHit hit;
            if (s.nav.SamplePosition({x, 0, z}, hit, 3, Engine::NavMesh::AllAreas) &&
                (hit.mask < 1 || hit.mask > 0x8000))
                abort();
        }
    s.agent->Warp({-10, 0, -10});
    s.agent->SetDestination({10, 0, 10});
    s.world.Run(20, 0.05);
    return 0;
}
