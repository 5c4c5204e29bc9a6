// The game's meshes, each built from code and written as <content>/meshes/<name>.glb.
// Furniture and props stand on y = 0 and face +Z; walls run along X from -width/2 to +width/2.
#pragma once
#include "tools/meshgen/Shapes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace locura::meshgen {

struct MeshDef {
    std::string name;
    std::string use;
    Shape (*build)() = nullptr;
};

/// Every generated mesh, in the order the README lists them.
const std::vector<MeshDef>& AllMeshes();

/// The glTF 2.0 binary file of a shape. glTF is right-handed with +Z towards the viewer, so X
/// is mirrored and the winding turned (the engine's reader undoes both).
std::vector<unsigned char> GlbOf(const Shape& shape, const std::string& name);

/// Builds and writes every mesh; empty on success, else a one-line reason naming the file.
std::string WriteMeshes(const std::filesystem::path& contentDir);

}  // namespace locura::meshgen
