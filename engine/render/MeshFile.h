// Meshes from glTF 2.0 files (.glb or .gltf with its buffers beside it, through tinygltf): what
// any 3D tool exports. Every triangle primitive of the file's scene (its default one, else the
// first, else every mesh) is merged into one Mesh with the nodes' transforms applied, so one
// MeshRenderer draws it with one material. glTF is right-handed with +Z towards the viewer;
// the engine is left-handed with +Z forward, so X is mirrored and the winding turned: a model
// that faces +Z in the tool faces +Z here. Missing normals are made flat from the triangles;
// missing texture coordinates are zeros. Points, lines and strips are skipped.
#pragma once
#include "engine/render/Mesh.h"

#include <string>

namespace locura {

class MeshFile {
public:
    /// True for names a mesh field reads as a file rather than a built-in shape.
    static bool IsMeshFileName(const std::string& name);
    /// The shared mesh of `relativePath` below `contentDir`, read on first use. nullptr with a
    /// one-line reason naming the file.
    static MeshPtr Load(const std::string& contentDir, const std::string& relativePath, std::string& error);
    /// Reads a file by its own path, uncached; `name` becomes the mesh's name.
    static MeshPtr Read(const std::string& path, const std::string& name, std::string& error);
    /// Forgets the shared meshes (those still held stay valid).
    static void ClearCache();
};

} // namespace locura
