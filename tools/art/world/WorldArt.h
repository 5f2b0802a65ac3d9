#pragma once
// The world's art: from the files of tools/art/sources/world (pictures as PNG, meshes as PMD,
// copied out of 0ad-data by tools/art/make_world_sources.sh) to the "world" bundle the game
// ships in content/StreamingAssets.
//
// Every NAME.png becomes the texture entry NAME with the file's bytes as they are; every
// NAME.pmd the mesh entry NAME (MeshFile.h): its positions, normals, first texture coordinate
// set and triangles, bones and prop points dropped. Entries are in the order of their names,
// so that the same files always make the same bundle.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Pmd.h"
#include "engine/render/Mesh.h"

namespace Art {

/// The mesh of a static PMD (the game's axes are the package's: y up). Throws FormatError for
/// a mesh without texture coordinates.
Engine::Mesh MeshFromPmd(const PmdMesh& pmd, const std::string& name);

/// The bytes of the world bundle made from the files in `sources`. Throws FormatError naming
/// the file at fault.
std::vector<std::uint8_t> BuildWorldBundle(const std::filesystem::path& sources);

}  // namespace Art
