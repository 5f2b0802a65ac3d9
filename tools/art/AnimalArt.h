#pragma once
// The animals bundle: what tools/art/sources/animals/ (the chosen package files and
// animals.json, which names each animal's mesh, coats and clips) becomes in
// content/StreamingAssets/animals. For each animal: its model (kind SkinnedModel, named after
// the animal: "wolf"), one clip per kind (kind AnimationClip: "wolf.walk"; idle, walk, run,
// attack, hit, death, eat) and its coats (kind Texture, the PNG's stem: "animal_wolf_grey").
//
// Conversion: the mesh is turned to face +z where the package's faces -z (its clips alike);
// each bone gets the part of the body it moves from where its vertices lie; weights become
// bytes that sum to 255; clips are resampled to the manifest's frame rate, cut and sped as
// their recipe says. The same folder always gives the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Pmd.h"
#include "engine/anim/SkinnedModel.h"

namespace Art {

/// How a clip is made from a source animation.
struct ClipRecipe {
    float from = 0, to = 1;  // fractions of the source
    float speed = 1;
    bool back = false;  // played through and back again
    float stride = 0;   // body lengths a cycle covers (gaits)
};

/// The model of `mesh`; `turn` is set when the package's model faces -z (and was turned).
/// `boneNames` (the skeleton's, in the mesh's bone order, or empty) name the bones and tell
/// their parts; without them the parts are told by where each bone's vertices lie. Throws
/// FormatError for a mesh the game cannot draw (more than kMaxBones bones, no faces) or names
/// that do not fit.
Engine::SkinnedModel ConvertMesh(const PmdMesh& mesh, const std::string& name, bool& turn,
                                 const std::vector<std::string>& boneNames = {});

/// The bone names of the first standard skeleton of a package skeleton file (its <bone> tags
/// in document order, which is the order of the bones of the meshes made on it).
std::vector<std::string> ReadSkeletonBoneNames(const std::string& xml);

/// The part a bone named `name` moves, when the name says (tail, ear, jaw, head, neck, a leg
/// word); `front` tells front legs from back legs where the name does not.
bool RoleFromName(const std::string& name, bool front, Engine::BoneRole& role);

/// The clip `recipe` makes of `source`, sampled at `fps` and at most `maxSeconds` long, turned
/// as its mesh was. Throws FormatError when the source does not fit the model's bones.
Engine::AnimationClip ConvertClip(const PsaAnimation& source, const ClipRecipe& recipe, float fps,
                                  float maxSeconds, bool turn, int modelBones);

/// The bundle's bytes from the source folder; `notes` (when given) gets one line per animal
/// and clip made. Throws FormatError naming the file at fault.
std::vector<std::uint8_t> BuildAnimalBundle(const std::filesystem::path& sourceDir,
                                            std::vector<std::string>* notes = nullptr);

}  // namespace Art
