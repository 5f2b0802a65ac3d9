/*
 * Packs a folder's PNG and PMD files into the bytes of one bundle. The file list is collected and
 * sorted before any content is read, so directory order does not affect the result. Pictures pass
 * through unchanged, while meshes go through ReadPmd, MeshFromPmd and EncodeMesh. Errors reported
 * through strings or error codes are turned into FormatError.
 */
#include "WorldArt.h"

#include <algorithm>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/MeshFile.h"

namespace Art {

Engine::Mesh MeshFromPmd(const PmdMesh& pmd, const std::string& name) {
    // ReadPmd accepts a mesh with zero UV sets, and the loop below reads uvs[0] of each vertex, so
    // this has to come first.
    if (pmd.uvSetCount == 0) throw FormatError(name + ": the mesh has no texture coordinates");
    Engine::Mesh mesh;
    mesh.name = name;
    mesh.positions.reserve(pmd.vertices.size());
    // The three arrays grow in step, so one index addresses a vertex's position, normal and UV.
    for (const PmdVertex& v : pmd.vertices) {
        mesh.positions.push_back({v.position.x, v.position.y, v.position.z});
        mesh.normals.push_back(Engine::Vector3{v.normal.x, v.normal.y, v.normal.z}.normalized());
        mesh.uvs.push_back({v.uvs[0][0], v.uvs[0][1]});
    }
    for (const PmdFace& f : pmd.faces)
        for (std::uint16_t i : f.indices)
            mesh.indices.push_back(i);
    mesh.RecalculateBounds();
    return mesh;
}

std::vector<std::uint8_t> BuildWorldBundle(const std::filesystem::path& sources) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop has nothing to visit; ec is tested
    // before files.empty() so that the real cause is reported.
    for (const auto& entry : std::filesystem::directory_iterator(sources, ec))
        if (entry.is_regular_file()) {
            const auto ext = entry.path().extension();
            // The match is case-sensitive: a file ending in .PNG is skipped.
            if (ext == ".png" || ext == ".pmd") files.push_back(entry.path());
        }
    if (ec) throw FormatError(sources.string() + ": " + ec.message());
    if (files.empty()) throw FormatError(sources.string() + ": no .png or .pmd files");
    // Sorts by full filename, extension included, so rock.pmd comes before rock.png.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    std::vector<Engine::BundleInput> inputs;
    for (const auto& path : files) {
        Engine::BundleInput in;
        in.name = path.stem().string();
        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        if (path.extension() == ".png") {
            in.kind = Engine::BundleEntryKind::Texture;
            in.data = bytes;
        } else {
            PmdMesh pmd;
            try {
                pmd = ReadPmd(bytes);
            } catch (const FormatError& e) {
                // ReadPmd sees only bytes, so its message gets the filename added here.
                throw FormatError(path.filename().string() + ": " + e.what());
            }
            in.kind = Engine::BundleEntryKind::Mesh;
            std::string error;
            if (!Engine::EncodeMesh(MeshFromPmd(pmd, in.name), in.data, error))
                throw FormatError(path.filename().string() + ": " + error);
        }
        inputs.push_back(std::move(in));
    }
    std::vector<std::uint8_t> out;
    std::string error;
    if (!Engine::WriteBundle(inputs, out, error)) throw FormatError(error);
    return out;
}

}  // namespace Art
