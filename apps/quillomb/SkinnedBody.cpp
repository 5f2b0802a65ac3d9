/*
 * Gives an animal a skinned, animated body shaped by its look. SkinnedLookOf gathers the
 * proportions, colours, hat and spots into a SkinnedLook, and AddSkinnedBody builds a child object
 * from that and the animal's art: it scales the model to the wanted length, stretches single bones
 * by PartScales and lays a pattern from SpotsTexture over the coat. The pattern textures are kept
 * between calls and shared by all bodies that use the same name.
 */
#include "SkinnedBody.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "WornLook.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedModelRenderer.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::App {

namespace {

using Engine::BoneRole;
using Engine::Vector3;

// Pixels along each side of a pattern tile.
constexpr int kSpotsSize = 128;

// Stays within 0 to 1 for negative input too: -0.25 gives 0.75. The stripes need this, as their
// sine can push the value below zero.
float Fract(float v) {
    return v - std::floor(v);
}

}  // namespace

// The hat and spots stay unset unless they are shown, and AddSkinnedBody skips whatever is unset.
SkinnedLook SkinnedLookOf(const Game::AnimalLook& look) {
    SkinnedLook s;
    s.length = look.body.x;
    s.height = look.body.y;
    s.coat = look.coat;
    s.tinted = look.tinted;
    s.color = look.color;
    s.snout = look.snout;
    s.headWidth = look.headWidth;
    s.earSize = look.earSize;
    s.torsoWidth = look.torsoWidth;
    s.torsoHeight = look.torsoHeight;
    s.neckWidth = look.neckWidth;
    s.frontLegWidth = look.frontLegWidth;
    s.backLegWidth = look.backLegWidth;
    s.tail = look.tailLength;
    if (look.hat.shown) s.hat = look.hat.material;
    if (look.spots.shown) s.spots = look.spots.material;
    return s;
}

// One scale per bone role, indexed by the role's value; roles not named here keep a scale of one.
// The body and legs keep 1 along their length, as AddSkinnedBody sets the overall size.
std::array<Vector3, Engine::kBoneRoleCount> PartScales(const SkinnedLook& l,
                                                       const Engine::SkinnedModel& model) {
    std::array<Vector3, Engine::kBoneRoleCount> s;
    s.fill(Vector3::one());
    // Decides where the snout length goes. With a snout of 1.5, a model with a muzzle bone gets
    // 1.5 there and 1 on the head; a model without one gets its whole head stretched by 1.5.
    const bool muzzle = std::any_of(model.bones.begin(), model.bones.end(),
                                    [](auto& b) { return b.role == BoneRole::Muzzle; });
    auto at = [&](BoneRole r) -> Vector3& { return s[static_cast<std::size_t>(r)]; };
    at(BoneRole::Body) = {l.torsoWidth, l.torsoHeight, 1};
    at(BoneRole::Head) = {l.headWidth, 1, muzzle ? 1 : l.snout};
    at(BoneRole::Muzzle) = {l.headWidth, 1, l.snout};
    at(BoneRole::Ear) = Vector3::one() * l.earSize;
    at(BoneRole::Neck) = {l.neckWidth, l.neckWidth, 1};
    at(BoneRole::Tail) = Vector3::one() * l.tail;
    at(BoneRole::LegFront) = {l.frontLegWidth, 1, l.frontLegWidth};
    at(BoneRole::LegBack) = {l.backLegWidth, 1, l.backLegWidth};
    return s;
}

// Draws each pattern once per name. Pixels are white and only alpha carries the pattern, leaving
// the colour to spotsColor. A name other than the two tested here gives filled dots.
Engine::TexturePtr SpotsTexture(const std::string& name) {
    static std::map<std::string, Engine::TexturePtr> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSpotsSize * kSpotsSize * 4), 255);
    for (int y = 0; y < kSpotsSize; ++y)
        for (int x = 0; x < kSpotsSize; ++x) {
            // Samples at pixel centres, so u runs from about 0.004 to 0.996.
            const float u = (static_cast<float>(x) + 0.5f) / kSpotsSize;
            const float v = (static_cast<float>(y) + 0.5f) / kSpotsSize;
            float a = 0;
            // Three bands and two sine waves fit the tile; whole numbers are needed for the edges
            // to meet.
            if (name == "spotsStripes") {
                // Wavy bands, seamless across the tile.
                const float band = Fract(v * 3 + 0.08f * std::sin(u * 6.2831853f * 2));
                a = band < 0.35f ? 1.0f : 0.0f;
            } else {
                // Two spots a tile on a staggered grid (seamless); rosettes are rings.
                const bool rosettes = name == "spotsRosettes";
                for (const auto& [cx, cy] : {std::pair{0.25f, 0.25f}, std::pair{0.75f, 0.75f}}) {
                    float dx = std::abs(u - cx), dy = std::abs(v - cy);
                    // Measures the shorter way round the tile: from 0.95 to a centre at 0.25 is
                    // 0.3, not 0.7.
                    dx = std::min(dx, 1 - dx);
                    dy = std::min(dy, 1 - dy);
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (rosettes)
                        a = std::max(a, d > 0.12f && d < 0.2f ? 1.0f : 0.0f);
                    else
                        a = std::max(a, d < 0.14f ? 1.0f : 0.0f);
                }
            }
            // The fourth byte of each pixel is its alpha, which ends up as 0 or 255.
            px[static_cast<std::size_t>((y * kSpotsSize + x) * 4 + 3)] =
                static_cast<std::uint8_t>(a * 255);
        }
    auto texture = std::make_shared<Engine::Texture2D>(name, kSpotsSize, kSpotsSize, std::move(px));
    made[name] = texture;
    return texture;
}

// Needs a non-null art.model. Every call adds another "BodyLook" child; it does not look for an
// existing one.
Engine::GameObject& AddSkinnedBody(Engine::World& world, Engine::GameObject& animal,
                                   const SkinnedLook& look, const AnimalArt& art) {
    const Engine::SkinnedModel& model = *art.model;
    Engine::GameObject& go = world.CreateObject("BodyLook", &animal.transform());
    go.layer = animal.layer;
    // A model 4 long for a look of length 2 is scaled by 0.5 on all axes. The lower bounds avoid a
    // division by zero and a body of no size.
    const float modelLength = std::max(model.bounds().size().z, 1e-3f);
    const float scale = std::max(look.length, 0.05f) / modelLength;
    go.transform().SetLocalScale(Vector3::one() * scale);

    auto& body = go.AddComponent<Engine::SkinnedModelRenderer>();
    body.model = art.model;
    body.skin = art.Coat(look.coat);
    body.tintStrength = look.tinted ? 0.7f : 0.0f;
    body.SetMaterial(std::make_shared<Engine::Material>(
        "Coat", look.tinted ? look.color : Engine::Color::white()));
    body.partScale = PartScales(look, model);
    if (look.spots) {
        body.spots = SpotsTexture(look.spots->name);
        body.spotsColor = look.spots->color;
        body.spotsColor.a = 0.85f;
    }

    auto& rig = go.AddComponent<Engine::SkinnedRig>();
    rig.clips = art.clips;
    rig.body = &body;
    rig.bodyLength = look.length;
    // Small animals break into a run at lower speeds.
    rig.runFrom = std::max(1.2f, look.length * 2.3f);
    // The hat rides on the head bone, on a joint named as on the jointed bodies
    // (BodyLook/Body/Head/HatLook), so that whatever looks for it finds it.
    Engine::GameObject& torso = world.CreateObject("Body", &go.transform());
    torso.layer = animal.layer;
    Engine::GameObject& head = world.CreateObject("Head", &torso.transform());
    head.layer = animal.layer;
    // A negative index means the model has no head bone; the joint then stays unattached.
    if (model.headBone >= 0)
        rig.attachments.push_back({&head.transform(), model.headBone, model.hatAnchor});
    if (look.hat) {
        Engine::GameObject& hat = world.CreateObject("HatLook", &head.transform());
        hat.layer = animal.layer;
        auto& r = hat.AddComponent<Engine::MeshRenderer>();
        // Built in metres, under the body's scale.
        const float size = std::max(look.height, 0.1f) * 0.42f * look.headWidth;
        // Dividing cancels the body's scale: a 0.42 m hat under a scale of 0.5 is built at 0.84.
        r.mesh = HatMesh(look.hat->name, size / std::max(scale, 1e-3f));
        // A copy, so that the catalogue's material is never changed through the renderer.
        r.SetMaterial(std::make_shared<Engine::Material>(*look.hat));
    }
    return go;
}

}  // namespace Quillomb::App
