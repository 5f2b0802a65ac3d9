/*
 * Keeps one dark disc as a child of each animal and, on every call, creates, hides or places it
 * depending on whether the current quality level has a shadow map. UpdateBlobShadows gathers the
 * animals afresh each time and finds a disc again by its child name, so no list of discs has to be
 * kept in step with animals that come and go. The mesh and the material are built at first use and
 * shared by all discs; only the scale, taken from RadiusOf, differs between them.
 */
#include "BlobShadows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/Terrain.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::App {

namespace {

// Both the name a disc is created with and the key it is found by. If the two differed, each call
// would add another disc.
constexpr const char* kBlobName = "BlobShadow";

// A disc of radius 1 facing up: dark over its inner half, fading out to its rim.
Engine::MeshPtr BlobMesh() {
    static const Engine::MeshPtr mesh = [] {
        auto m = std::make_shared<Engine::Mesh>();
        m->name = kBlobName;
        constexpr int kSides = 20;
        // Vertex 0 is the centre, 1 to 20 the inner ring and 21 to 40 the rim. The index loop
        // below relies on this order.
        constexpr std::uint32_t kInner = 1, kOuter = 1 + kSides;
        m->positions.push_back({0, 0, 0});
        m->colors.push_back({0, 0, 0, 0.7f});
        for (float radius : {0.55f, 1.0f})
            for (int i = 0; i < kSides; ++i) {
                const float a = static_cast<float>(i) * 6.2831853f / kSides;
                m->positions.push_back({std::cos(a) * radius, 0, std::sin(a) * radius});
                m->colors.push_back({0, 0, 0, radius < 1 ? 0.6f : 0.0f});
            }
        m->normals.assign(m->positions.size(), Engine::Vector3::up());
        // Each side is one wedge of the inner disc and two triangles of the ring around it, all
        // wound so that their right-hand normal points up like the stored normals. The modulo
        // closes the circle: side 19 joins vertex 20 back to vertex 1.
        for (std::uint32_t i = 0; i < kSides; ++i) {
            const std::uint32_t j = (i + 1) % kSides;
            m->indices.insert(m->indices.end(), {0u, kInner + j, kInner + i});
            m->indices.insert(m->indices.end(), {kInner + i, kInner + j, kOuter + j});
            m->indices.insert(m->indices.end(), {kInner + i, kOuter + j, kOuter + i});
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

Engine::MaterialPtr BlobMaterial() {
    static const Engine::MaterialPtr material = [] {
        auto m = std::make_shared<Engine::Material>("BlobShadow");
        m->transparent = true;
        m->unlit = true;
        m->castsShadow = false;
        return m;
    }();
    return material;
}

// Half the length of the animal's body, metres.
float RadiusOf(const Engine::GameObject& go) {
    // A body 1 wide and 2 long gives 1.2, a little more than half its length. The clamp keeps tiny
    // animals visible and stops growth at 3, reached by a body 5 long.
    if (const auto* look = go.GetComponent<Game::AnimalLook>())
        return std::clamp(std::max(look->body.x, look->body.z) * 0.6f, 0.2f, 3.0f);
    return 0.75f;
}

}  // namespace

void UpdateBlobShadows(Engine::World& world) {
    const bool on = world.Service<Engine::QualitySettings>().current().shadowMapSize <= 0;
    const Engine::Terrain* terrain = world.FindObjectOfType<Engine::Terrain>();
    // The animals: the player's (an Engine::Animal) and everything that wears an animal's
    // look, but for the pickups that borrow it for their colour.
    std::vector<Engine::GameObject*> animals;
    // An Engine::Animal that also wears a look is left to the next loop, else it would be listed
    // twice.
    for (Engine::Animal* animal : world.FindObjectsOfType<Engine::Animal>())
        if (!animal->gameObject().GetComponent<Game::AnimalLook>())
            animals.push_back(&animal->gameObject());
    for (Game::AnimalLook* look : world.FindObjectsOfType<Game::AnimalLook>()) {
        Engine::GameObject& go = look->gameObject();
        if (!go.GetComponent<Game::CoinItem>() && !go.GetComponent<Game::HealthPackItem>())
            animals.push_back(&go);
    }
    for (Engine::GameObject* animal : animals) {
        Engine::GameObject& go = *animal;
        Engine::Transform* blob = go.transform().Find(kBlobName);
        if (!blob) {
            // While shadow maps are on no disc is created, only existing ones are hidden.
            if (!on) continue;
            Engine::GameObject& disc = world.CreateObject(kBlobName, &go.transform());
            disc.layer = go.layer;
            auto& r = disc.AddComponent<Engine::MeshRenderer>();
            r.mesh = BlobMesh();
            r.SetSharedMaterial(BlobMaterial());
            blob = &disc.transform();
        }
        Engine::GameObject& disc = blob->gameObject();
        if (disc.activeSelf() != on) disc.SetActive(on);
        // A hidden disc is not moved. It is placed again in the same call that shows it.
        if (!on) continue;
        // Flat on the ground under the animal, a hair above it, whatever the animal's turn.
        const Engine::Vector3 at = go.transform().position();
        const float ground = terrain ? terrain->SampleHeight(at.x, at.z) : at.y;
        // Over water the disc lies on the surface, not on the bed: ground 2 and water level 3 give
        // 3.05. Without a terrain the animal's own height stands in for the ground.
        const float y = std::max(ground, terrain ? terrain->waterLevel() : ground) + 0.05f;
        blob->SetPosition({at.x, y, at.z});
        blob->SetRotation(Engine::Quaternion::identity());
        const float r = RadiusOf(go);
        const Engine::Vector3 parent = go.transform().lossyScale();
        // The disc inherits the animal's scale, so it is divided out: radius 1.2 under a parent
        // scale of 2 needs a local 0.6. The lower bound avoids a division by zero.
        blob->SetLocalScale({r / std::max(parent.x, 1e-4f), 1, r / std::max(parent.z, 1e-4f)});
    }
}

}  // namespace Quillomb::App
