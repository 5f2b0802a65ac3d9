/*
 * Turns a folder of animal meshes, skeletons, animations and pictures into the bytes of one
 * bundle, driven by a JSON manifest. For each animal the mesh is converted first, because that
 * step decides whether the model must be turned and how many bones its clips have to move. Those
 * two results then go into the conversion of each clip, so model and motion stay in the same
 * frame. Bad input is reported by throwing FormatError, with the file or clip added to the message
 * on the way up.
 */
#include "AnimalArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/Texture2D.h"

namespace Art {

namespace {

using Engine::BoneRole;
using Engine::Quaternion;
using Engine::Vector3;

Vector3 V(const Art::Vec3& v) {
    return {v.x, v.y, v.z};
}
Quaternion Q(const Art::Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Half a turn about y: what faced -z faces +z.
Vector3 Turned(Vector3 v, bool turn) {
    // For example (1, 2, -3) becomes (-1, 2, 3). Positions, normals and bone translations all go
    // through here, so they stay consistent with each other.
    return turn ? Vector3{-v.x, v.y, -v.z} : v;
}
Quaternion Turned(Quaternion q, bool turn) {
    // The quaternion is x, y, z, w, so (0, 1, 0, 0) is the half turn about y. It stands on the
    // left to act after the bone's own rotation; on the right it would turn about the bone's own
    // axis instead.
    return turn ? Quaternion{0, 1, 0, 0} * q : q;
}

// Weights as bytes summing to 255 over the bones that are there.
void PackWeights(const PmdVertex& in, Engine::SkinnedVertex& out) {
    // Only slots with a bone count, and negative weights count as zero, so the shares below are
    // fractions of what is really used.
    float total = 0;
    for (int i = 0; i < 4; ++i)
        if (in.bones[static_cast<std::size_t>(i)] != kNoBone)
            total += std::max(in.weights[static_cast<std::size_t>(i)], 0.0f);
    int sum = 0, largest = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The test on the total also keeps the division below from dividing by zero. An empty slot
        // gets bone 0 with weight 0, which keeps the index valid without moving the vertex.
        const bool there = in.bones[i] != kNoBone && total > 0;
        out.bones[i] = there ? in.bones[i] : 0;
        const int w =
            there ? static_cast<int>(std::lround(std::max(in.weights[i], 0.0f) / total * 255.0f))
                  : 0;
        out.weights[i] = static_cast<std::uint8_t>(std::clamp(w, 0, 255));
        sum += out.weights[i];
        if (out.weights[i] > out.weights[static_cast<std::size_t>(largest)])
            largest = static_cast<int>(i);
    }
    // The sum is zero only when no slot had both a bone and a positive weight: otherwise the
    // largest of four shares is at least a quarter, about 64.
    if (sum == 0) {
        // A vertex on no bone stays with the first.
        out.bones = {0, 0, 0, 0};
        out.weights = {255, 0, 0, 0};
        return;
    }
    // Rounding can leave the sum off by up to 2, and the largest weight absorbs it because the
    // change shows least there. Two equal weights of 0.5 both round to 128, which sums to 256, so
    // the first becomes 127 and the second stays 128.
    const int fixed = out.weights[static_cast<std::size_t>(largest)] + (255 - sum);
    out.weights[static_cast<std::size_t>(largest)] =
        static_cast<std::uint8_t>(std::clamp(fixed, 0, 255));
}

// The part of the body at a point of the model (facing +z): x across, y up, z along; `n` is the
// point as fractions of the model's height (y) and length (z, 0 at the tail end).
BoneRole RoleAt(float yn, float zn) {
    // The order of the tests matters. At the rear end a point at height 0.3 is tail although it is
    // below the leg line of 0.42, while one at height 0.1 falls through to the back legs.
    if (zn < 0.14f && yn > 0.2f) return BoneRole::Tail;
    if (yn < 0.42f) return zn > 0.5f ? BoneRole::LegFront : BoneRole::LegBack;
    if (zn > 0.8f) {
        // Ears come before the muzzle, so a point at height 0.95 and length 0.95 is an ear.
        if (yn > 0.9f) return BoneRole::Ear;
        if (zn > 0.93f) return BoneRole::Muzzle;
        return BoneRole::Head;
    }
    if (zn > 0.68f) return BoneRole::Neck;
    return BoneRole::Body;
}

bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

}  // namespace

// Scans the text for tags without parsing the XML, so nested bones come out as a flat list with
// each parent before its children. Without a complete skeleton element the list is empty, which
// ConvertMesh treats as having no names.
std::vector<std::string> ReadSkeletonBoneNames(const std::string& xml) {
    std::vector<std::string> names;
    const std::size_t begin = xml.find("<standard_skeleton");
    const std::size_t end = xml.find("</standard_skeleton>", begin);
    if (begin == std::string::npos || end == std::string::npos) return names;
    // Matches only tags where name is the first attribute, after a single space.
    static constexpr std::string_view kTag = "<bone name=\"";
    for (std::size_t at = xml.find(kTag, begin); at != std::string::npos && at < end;
         at = xml.find(kTag, at + 1)) {
        const std::size_t from = at + kTag.size();
        const std::size_t to = xml.find('"', from);
        // An unclosed name, or one that runs past the end of this skeleton, ends the scan; the
        // names found so far are kept.
        if (to == std::string::npos || to > end) break;
        names.push_back(xml.substr(from, to - from));
    }
    return names;
}

// Matches words anywhere in the lowercased name, and the first branch that fits wins. When nothing
// fits it returns false and leaves role untouched, so the caller must set it.
bool RoleFromName(const std::string& raw, bool front, BoneRole& role) {
    std::string n = raw;
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool leg = Has(n, "leg") || Has(n, "shin") || Has(n, "foot") || Has(n, "toe") ||
                     Has(n, "forearm") || Has(n, "thigh") || Has(n, "calf") || Has(n, "knee") ||
                     Has(n, "elbow") || Has(n, "hip") || Has(n, "shoulder");
    // Ears need "_ear" or a leading "ear" because "forearm" contains the same letters. The muzzle
    // is tested before the head because "head2" also contains "head".
    if (Has(n, "tail"))
        role = BoneRole::Tail;
    else if (Has(n, "_ear") || n.rfind("ear", 0) == 0)
        role = BoneRole::Ear;
    else if (Has(n, "jaw") || Has(n, "muzzle") || Has(n, "snout") || Has(n, "nose") ||
             Has(n, "head2"))
        role = BoneRole::Muzzle;
    else if (Has(n, "head"))
        role = BoneRole::Head;
    else if (Has(n, "neck"))
        role = BoneRole::Neck;
    else if (leg) {
        // Words such as "calf", "shin" or "foot" name neither end, so for them the caller's front
        // flag decides. A name that says both front and back counts as front.
        const bool saysFront =
            Has(n, "front") || Has(n, "forearm") || Has(n, "elbow") || Has(n, "shoulder");
        const bool saysBack = Has(n, "back") || Has(n, "hip") || Has(n, "knee") ||
                              Has(n, "thigh_back") || Has(n, "rear");
        role = saysFront  ? BoneRole::LegFront
               : saysBack ? BoneRole::LegBack
               : front    ? BoneRole::LegFront
                          : BoneRole::LegBack;
    } else {
        return false;
    }
    return true;
}

// Works in a fixed order: check the input, find the facing, copy vertices and bones in the turned
// frame, then use the new bounds to give each bone its role and to place the hat.
Engine::SkinnedModel ConvertMesh(const PmdMesh& mesh, const std::string& name, bool& turn,
                                 const std::vector<std::string>& boneNames) {
    // Names and bones are paired by index alone, so a different count would put names and roles on
    // the wrong bones.
    if (!boneNames.empty() && boneNames.size() != mesh.restPoses.size())
        throw FormatError(name + ": the skeleton names " + std::to_string(boneNames.size()) +
                          " bones, the mesh has " + std::to_string(mesh.restPoses.size()));
    if (mesh.restPoses.empty() ||
        mesh.restPoses.size() > static_cast<std::size_t>(Engine::kMaxBones))
        throw FormatError(name + ": " + std::to_string(mesh.restPoses.size()) +
                          " bones (the game draws 1 to " + std::to_string(Engine::kMaxBones) + ")");
    // The first texture coordinate set is read for each vertex below, so there has to be at least
    // one.
    if (mesh.faces.empty() || mesh.uvSetCount == 0)
        throw FormatError(name + ": no faces or no texture coordinates");
    // The head is the tall end: the mean z of the top fifth of the vertices says which.
    float top = 0;
    for (const PmdVertex& v : mesh.vertices)
        top = std::max(top, v.position.y);
    double zSum = 0;
    int zCount = 0;
    // With a top of 1.5 only vertices above 1.2 count, so body and legs do not pull the mean the
    // wrong way.
    for (const PmdVertex& v : mesh.vertices)
        if (v.position.y > 0.8f * top) {
            zSum += v.position.z;
            ++zCount;
        }
    // With no vertex above the ground, or a mean of exactly zero, the model is left as it is. The
    // caller passes this flag on to ConvertClip.
    turn = zCount > 0 && zSum / zCount < 0;

    Engine::SkinnedModel m;
    m.name = name;
    m.vertices.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const PmdVertex& in = mesh.vertices[i];
        Engine::SkinnedVertex& out = m.vertices[i];
        out.position = Turned(V(in.position), turn);
        out.normal = Turned(V(in.normal), turn);
        out.uv = {in.uvs[0][0], in.uvs[0][1]};
        PackWeights(in, out);
    }
    // A half turn is a rotation and not a mirror, so the corner order of the faces can stay as it
    // is.
    for (const PmdFace& f : mesh.faces)
        for (std::uint16_t i : f.indices)
            m.indices.push_back(i);
    m.bones.resize(mesh.restPoses.size());
    for (std::size_t b = 0; b < m.bones.size(); ++b) {
        m.bones[b].name = boneNames.empty() ? "bone" + std::to_string(b) : boneNames[b];
        m.bones[b].rest = {Turned(V(mesh.restPoses[b].translation), turn),
                           Turned(Q(mesh.restPoses[b].rotation), turn)};
    }
    // Must follow the turned positions and come before the bounds are read, since the roles are
    // measured against them.
    m.RecalculateBounds();

    // Each bone moves the part where the vertices it leads lie (or, leading none, where its
    // joint is).
    const Engine::Bounds& bounds = m.bounds();
    // Height is measured from y = 0, not from the lowest vertex. The small floors keep a flat mesh
    // from dividing by zero.
    const float height = std::max(bounds.max().y, 1e-4f);
    const float length = std::max(bounds.size().z, 1e-4f);
    std::vector<Vector3> sum(m.bones.size());
    std::vector<int> count(m.bones.size(), 0);
    for (const Engine::SkinnedVertex& v : m.vertices) {
        // The bone with the largest weight leads the vertex, and on a tie the earlier slot does.
        // Each vertex therefore counts for exactly one bone.
        const std::size_t lead = v.bones[static_cast<std::size_t>(
            std::max_element(v.weights.begin(), v.weights.end()) - v.weights.begin())];
        sum[lead] += v.position;
        ++count[lead];
    }
    for (std::size_t b = 0; b < m.bones.size(); ++b) {
        const Vector3 at =
            count[b] ? sum[b] / static_cast<float>(count[b]) : m.bones[b].rest.translation;
        const float zn = (at.z - bounds.min().z) / length;
        // A name decides when it can, with the position only telling front from back: between z =
        // -1 and 1, a mean of 0.5 gives 0.75, so front. Bones with unrecognised names become Body,
        // and RoleAt is used only when there are no names at all.
        if (boneNames.empty() || !RoleFromName(boneNames[b], zn > 0.5f, m.bones[b].role))
            m.bones[b].role = boneNames.empty() ? RoleAt(at.y / height, zn) : BoneRole::Body;
    }
    int head = -1;
    // Of several head bones the one leading the most vertices is chosen, the first on a tie; with
    // none the index stays -1.
    for (std::size_t b = 0; b < m.bones.size(); ++b)
        if (m.bones[b].role == BoneRole::Head &&
            (head < 0 || count[b] > count[static_cast<std::size_t>(head)]))
            head = static_cast<int>(b);
    m.headBone = head;
    // The hat sits on the crown: the highest point of the head's own vertices.
    m.hatAnchor = head >= 0 ? m.bones[static_cast<std::size_t>(head)].rest.translation : Vector3{};
    float crown = -1e9f;
    for (const Engine::SkinnedVertex& v : m.vertices) {
        const BoneRole role = m.bones[v.bones[0]].role;
        // A vertex counts when its first slot holds more than half of the 255 and belongs to a
        // Head bone. Ear and muzzle bones have roles of their own, so tall ears do not lift the
        // hat.
        if (v.weights[0] >= 128 && role == BoneRole::Head && v.position.y > crown) {
            crown = v.position.y;
            m.hatAnchor = v.position;
        }
    }
    // The crown vertex may lie a little to one side, so the anchor is put back on the middle
    // plane.
    m.hatAnchor.x = 0;
    return m;
}

// Cuts and resamples in two steps: the whole source becomes a turned clip, which is then sampled
// at evenly spaced times. A source of 2 seconds cut from 0.25 to 0.75 at speed 2 starts at 0.5 and
// gives 0.5 seconds, which at 20 fps is 11 frames.
Engine::AnimationClip ConvertClip(const PsaAnimation& source, const ClipRecipe& recipe, float fps,
                                  float maxSeconds, bool turn, int modelBones) {
    if (static_cast<int>(source.boneCount) != modelBones)
        throw FormatError("\"" + source.name + "\" moves " + std::to_string(source.boneCount) +
                          " bones, the model has " + std::to_string(modelBones));
    if (source.frameCount == 0) throw FormatError("\"" + source.name + "\" has no frames");
    // Written as a negated whole so that a NaN in any of these fields is refused too.
    if (!(recipe.from >= 0 && recipe.to <= 1 && recipe.from < recipe.to && recipe.speed > 0))
        throw FormatError("\"" + source.name + "\": a bad cut or speed");
    // The source as a clip of its own, sampled in between its frames.
    Engine::AnimationClip src;
    src.boneCount = static_cast<int>(source.boneCount);
    src.frameCount = static_cast<int>(source.frameCount);
    src.frameSeconds = source.frameLengthMs / 1000.0f;
    src.keys.resize(source.keys.size());
    // The keys need the same turn as the mesh and its rest poses, or the bones would move against
    // the vertices.
    for (std::size_t i = 0; i < source.keys.size(); ++i)
        src.keys[i] = {Turned(V(source.keys[i].translation), turn),
                       Turned(Q(source.keys[i].rotation), turn)};
    const float start = src.length() * recipe.from;
    float span = src.length() * (recipe.to - recipe.from) / recipe.speed;
    // A clip played there and back gets half the limit for each way, for example 3 of 6 seconds.
    span = std::min(span, maxSeconds / (recipe.back ? 2.0f : 1.0f));
    // The extra frame lets both the start and the end of the cut be sampled.
    const int frames = std::max(1, static_cast<int>(std::lround(span * fps)) + 1);

    Engine::AnimationClip out;
    out.name = source.name;
    out.boneCount = src.boneCount;
    out.frameSeconds = 1.0f / fps;
    out.stride = recipe.stride;
    std::vector<Engine::BonePose> pose;
    auto sampleAt = [&](int f) {
        // Spreads the frames over the whole span, so the last one lands on its end even when span
        // times fps was rounded. A single frame sits at the start and avoids dividing by zero.
        const float t =
            frames > 1 ? span * static_cast<float>(f) / static_cast<float>(frames - 1) : 0;
        src.Sample(start + t * recipe.speed, false, pose);
        out.keys.insert(out.keys.end(), pose.begin(), pose.end());
    };
    for (int f = 0; f < frames; ++f)
        sampleAt(f);
    // Starts one before the last frame so the turning point is not held twice: 11 frames forward
    // add 10 back, 21 in all.
    if (recipe.back)
        for (int f = frames - 2; f >= 0; --f)
            sampleAt(f);
    // Each sample adds one pose per bone, so the division is exact. The bone count equals the
    // model's, and ConvertMesh refuses a model without bones.
    out.frameCount = static_cast<int>(out.keys.size()) / out.boneCount;
    return out;
}

std::vector<std::uint8_t> BuildAnimalBundle(const std::filesystem::path& dir,
                                            std::vector<std::string>* notes) {
    const std::filesystem::path manifestPath = dir / "animals.json";
    const std::vector<std::uint8_t> manifestBytes = ReadFileBytes(manifestPath);
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(manifestPath.string() + ": " + e.what());
    }
    // A manifest field, or a clear error naming it.
    auto field = [&](const nlohmann::json& object, const char* key, const std::string& where) {
        // The value is returned as a copy, which the references and loops below keep alive for as
        // long as they use it.
        if (!object.is_object() || !object.contains(key))
            throw FormatError(manifestPath.string() + ": " + where + " has no \"" + key + "\"");
        return object.at(key);
    };
    // A source file's name, which must name a file of this folder and nothing outside it.
    auto sourceFile = [&](const nlohmann::json& value, const std::string& where) {
        if (!value.is_string())
            throw FormatError(manifestPath.string() + ": " + where + " is no file name");
        const std::string name = value.get<std::string>();
        // Refuses "../wolf.pmd" for its slash and ".." for its leading dot, so a name cannot climb
        // out of the folder.
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name[0] == '.')
            throw FormatError(manifestPath.string() + ": " + where + " \"" + name +
                              "\" is not a file of the folder");
        return dir / name;
    };
    const float fps = manifest.value("fps", 20.0f);
    const float maxSeconds = manifest.value("maxSeconds", 6.0f);
    if (!(fps >= 1 && fps <= 60) || !(maxSeconds > 0))
        throw FormatError(manifestPath.string() + ": a bad \"fps\" or \"maxSeconds\"");

    // Each animal must supply all of these kinds, since a missing one throws; their order here is
    // the order of the clips in the bundle.
    static constexpr const char* kClipKinds[] = {"idle", "walk",  "run", "attack",
                                                 "hit",  "death", "eat"};
    std::vector<Engine::BundleInput> inputs;
    // Parsed animations are kept by path, so a file shared by several clips or animals is read
    // once.
    std::map<std::string, PsaAnimation> sources;
    for (const nlohmann::json& animal : field(manifest, "animals", "the manifest")) {
        const std::string name = field(animal, "name", "an animal").get<std::string>();
        const std::filesystem::path meshPath =
            sourceFile(field(animal, "mesh", name), name + "'s mesh");
        // Set by ConvertMesh and needed by each clip of this animal, which is why the model comes
        // first.
        bool turn = false;
        Engine::SkinnedModel model;
        try {
            std::vector<std::string> boneNames;
            if (animal.contains("skeleton")) {
                const std::vector<std::uint8_t> xml =
                    ReadFileBytes(sourceFile(animal.at("skeleton"), name + "'s skeleton"));
                boneNames = ReadSkeletonBoneNames(std::string(xml.begin(), xml.end()));
            }
            model = ConvertMesh(ReadPmd(ReadFileBytes(meshPath)), name, turn, boneNames);
        } catch (const FormatError& e) {
            throw FormatError(meshPath.string() + ": " + e.what());
        }
        inputs.push_back(
            {name, Engine::BundleEntryKind::SkinnedModel, Engine::WriteSkinnedModel(model)});
        if (notes) {
            // Counted by the number of the role, and the labels below assume the order of
            // BoneRole. Reordering that enum means changing this text as well.
            std::array<int, Engine::kBoneRoleCount> roles{};
            for (const Engine::ModelBone& b : model.bones)
                ++roles[static_cast<std::size_t>(b.role)];
            std::string line =
                name + ": " + std::to_string(model.vertices.size()) + " vertices, " +
                std::to_string(model.indices.size() / 3) + " triangles, " +
                std::to_string(model.bones.size()) + " bones (body " + std::to_string(roles[0]) +
                ", head " + std::to_string(roles[1]) + ", muzzle " + std::to_string(roles[2]) +
                ", ears " + std::to_string(roles[3]) + ", neck " + std::to_string(roles[4]) +
                ", tail " + std::to_string(roles[5]) + ", front legs " + std::to_string(roles[6]) +
                ", back legs " + std::to_string(roles[7]) + ")" + (turn ? ", turned" : "");
            notes->push_back(line);
        }
        const nlohmann::json& clips = field(animal, "clips", name);
        for (const char* kind : kClipKinds) {
            const std::string where = name + "'s " + kind;
            const nlohmann::json& c = field(clips, kind, name + "'s clips");
            const std::filesystem::path file = sourceFile(field(c, "file", where), where);
            auto found = sources.find(file.string());
            if (found == sources.end()) try {
                    found = sources.emplace(file.string(), ReadPsa(ReadFileBytes(file))).first;
                } catch (const FormatError& e) {
                    throw FormatError(file.string() + ": " + e.what());
                }
            ClipRecipe r;
            // Fields left out mean the whole source at its own speed, played once, with no stride.
            r.from = c.value("from", 0.0f);
            r.to = c.value("to", 1.0f);
            r.speed = c.value("speed", 1.0f);
            r.back = c.value("back", false);
            r.stride = c.value("stride", 0.0f);
            Engine::AnimationClip clip;
            try {
                clip = ConvertClip(found->second, r, fps, maxSeconds, turn,
                                   static_cast<int>(model.bones.size()));
            } catch (const FormatError& e) {
                throw FormatError(where + ": " + e.what());
            }
            inputs.push_back({name + "." + kind, Engine::BundleEntryKind::AnimationClip,
                              Engine::WriteAnimationClip(clip)});
            // The "made" text goes only to the notes and does not change the bundle's bytes.
            if (notes && c.contains("made"))
                notes->push_back("  " + std::string(kind) + " made from " +
                                 file.filename().string() + ": " + c.at("made").get<std::string>());
        }
        for (const nlohmann::json& skin : field(animal, "skins", name)) {
            const std::filesystem::path file = sourceFile(skin, name + "'s skin");
            std::vector<std::uint8_t> png = ReadFileBytes(file);
            int w = 0, h = 0;
            // Only the size is checked; the picture's bytes go into the bundle as they were read.
            if (!Engine::PictureSize(png, w, h) || w > 1024 || h > 1024)
                throw FormatError(file.string() + ": not a picture of at most 1024 pixels a side");
            // Coats are named by the file's stem with no animal prefix, unlike clips, so the stems
            // have to tell the animals apart.
            inputs.push_back(
                {file.stem().string(), Engine::BundleEntryKind::Texture, std::move(png)});
        }
    }
    std::vector<std::uint8_t> out;
    std::string error;
    // Bytes are returned only when the whole bundle was written; a failure becomes a FormatError
    // carrying the writer's message.
    if (!Engine::WriteBundle(inputs, out, error)) throw FormatError(error);
    return out;
}

}  // namespace Art
