/*
 * Loads .glb and .gltf files into one Mesh, merging the triangles its nodes place in the scene,
 * and caches the result by resolved path. Load checks the cache and calls Read, which parses with
 * tinygltf and lets Gather walk the nodes: AddNode builds up the transform, AddPrimitive decodes
 * attributes through AccessorView and appends vertices and indices. ToEngineSpace then mirrors the
 * lot once and normalizes the normals, so it has to come last. A failure on the way ends in
 * nullptr and an error text.
 */
#include "engine/render/MeshFile.h"

#include "engine/core/ContentPath.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

namespace locura {
namespace {

// Holds strong references, so a loaded mesh stays in memory until ClearCache.
std::map<std::string, MeshPtr>& Cache() {
    static std::map<std::string, MeshPtr> cache;
    return cache;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Where one accessor's elements lie in its buffer, checked to stay inside it.
struct View {
    // Points into the model's buffer, so a View is only good while the tinygltf::Model lives.
    const unsigned char* data = nullptr;
    // Bytes from one element to the next; more than the element's size when attributes are
    // interleaved.
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
    int components = 0;
};

bool AccessorView(const tinygltf::Model& model, int index, View& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) return error = "an accessor is missing", false;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    // A sparse accessor patches a base array with separate values; the base alone would give wrong
    // data, so it is refused.
    if (accessor.sparse.isSparse) return error = "sparse accessors are not read", false;
    if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(model.bufferViews.size()))
        return error = "an accessor has no buffer view", false;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return error = "a buffer is missing", false;
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    // ByteStride gives the packed element size when the view sets no stride.
    const int stride = accessor.ByteStride(view);
    if (componentSize <= 0 || components <= 0 || stride <= 0) return error = "an accessor has an unknown layout", false;
    const size_t start = view.byteOffset + accessor.byteOffset;
    const size_t element = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    // The last element needs only its own bytes, not a full stride: 3 vec3 floats at stride 32 end
    // at start + 2 * 32 + 12 = start + 76. The zero case keeps count - 1 from wrapping round.
    const size_t end = accessor.count == 0 ? start : start + static_cast<size_t>(stride) * (accessor.count - 1) + element;
    // The range has to end inside both the buffer and the view's own slice of it.
    if (end > buffer.data.size() || end > view.byteOffset + view.byteLength)
        return error = "an accessor reads past the end of its buffer", false;
    out = {buffer.data.data() + start, static_cast<size_t>(stride), accessor.count, accessor.componentType, components};
    return true;
}

float ReadComponent(const unsigned char* p, int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied bytewise because the data need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
    }
    // Whole numbers stand for fractions of the type's largest value: 51 gives 51 / 255 = 0.2.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(*p) / 255.0f;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return static_cast<float>(s) / 65535.0f;
    }
    default: return 0;
    }
}

bool ReadFloats(const tinygltf::Model& model, int index, int wanted, std::vector<float>& out, std::string& error) {
    View v;
    if (!AccessorView(model, index, v, error)) return false;
    // The caller steps through the result by wanted, so another component count would shift the
    // values after the first element.
    if (v.components != wanted) return error = "an attribute has " + std::to_string(v.components) + " components, not " + std::to_string(wanted), false;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(v.componentType));
    out.resize(v.count * static_cast<size_t>(wanted));
    // Packs the elements without gaps: with wanted 3, element 2 lands in out[6] to out[8] whatever
    // the stride.
    for (size_t i = 0; i < v.count; ++i)
        for (int c = 0; c < wanted; ++c)
            out[i * static_cast<size_t>(wanted) + static_cast<size_t>(c)] =
                ReadComponent(v.data + i * v.stride + static_cast<size_t>(c * size), v.componentType);
    return true;
}

bool ReadIndices(const tinygltf::Model& model, int index, size_t vertexCount, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    if (index < 0) {  // not indexed: the vertices in order
        for (size_t i = 0; i < vertexCount; ++i) out.push_back(static_cast<uint32_t>(i));
        return true;
    }
    View v;
    if (!AccessorView(model, index, v, error)) return false;
    for (size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        uint32_t value = 0;
        if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) std::memcpy(&value, p, 4);
        else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            value = s;
        } else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) value = *p;
        else return error = "indices of an unknown type", false;
        // Checked against this primitive's own vertices, before AddPrimitive adds its base; a
        // larger index would reach another primitive's vertices or run off the array.
        if (value >= vertexCount) return error = "an index points past the last vertex", false;
        out.push_back(value);
    }
    return true;
}

glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the numbers copy over in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        return m;
    }
    // Builds translation * rotation * scale, so a point is scaled first and moved last: scale 2
    // and translation (1, 0, 0) take (1, 0, 0) to (3, 0, 0). A part the node does not give changes
    // nothing.
    glm::mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF lists a quaternion as x, y, z, w, while glm's constructor takes w first.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

/// Gathers triangles in the file's own right-handed space; turned into ours at the end.
struct Gather {
    // A reference, so the model must outlive the Gather.
    const tinygltf::Model& model;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::string error;

    bool AddPrimitive(const tinygltf::Primitive& primitive, const glm::mat4& transform) {
        // -1 is a mode left unset, and glTF's default is triangles. Lines, points, strips and fans
        // are skipped without failing the file, as are primitives without positions.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) return true;
        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) return true;
        std::vector<float> positions, normals, uvs;
        if (!ReadFloats(model, position->second, 3, positions, error)) return false;
        const size_t count = positions.size() / 3;
        if (auto n = primitive.attributes.find("NORMAL"); n != primitive.attributes.end()) {
            if (!ReadFloats(model, n->second, 3, normals, error)) return false;
            if (normals.size() != positions.size()) return error = "normals and positions differ in number", false;
        }
        if (auto t = primitive.attributes.find("TEXCOORD_0"); t != primitive.attributes.end()) {
            if (!ReadFloats(model, t->second, 2, uvs, error)) return false;
            if (uvs.size() / 2 != count) return error = "texture coordinates and positions differ in number", false;
        }
        std::vector<uint32_t> local;
        if (!ReadIndices(model, primitive.indices, count, local, error)) return false;
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // with scale (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0). ToEngineSpace puts the length
        // right.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
        // Taken before the vertices go in: the file's indices count from 0 in each primitive,
        // while ours run across the whole mesh.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < count; ++i) {
            Vertex v;
            v.position = glm::vec3(transform * glm::vec4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1));
            // Without normals the sum in FlatNormals has to start at zero; a new Vertex would
            // start it at (0, 1, 0).
            if (!normals.empty()) v.normal = normalMatrix * glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            else v.normal = glm::vec3(0);
            // glTF's v runs down the image; ours runs up it.
            if (!uvs.empty()) v.uv = glm::vec2(uvs[i * 2], 1.0f - uvs[i * 2 + 1]);
            vertices.push_back(v);
        }
        // A negative determinant mirrors the shape and so reverses its winding; exchanging two
        // corners keeps the triangles counter-clockwise, as FlatNormals and ToEngineSpace expect.
        const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
        // The t + 2 bound leaves out an incomplete last triangle: 7 indices give 2 triangles.
        for (size_t t = 0; t + 2 < local.size(); t += 3) {
            uint32_t a = base + local[t], b = base + local[t + 1], c = base + local[t + 2];
            if (mirrored) std::swap(b, c);
            indices.insert(indices.end(), {a, b, c});
        }
        // Has to wait until this primitive's positions and indices are in place, as it reads both.
        if (normals.empty()) FlatNormals(base);
        return true;
    }

    /// Vertices without normals take the sum of their triangles' (counter-clockwise) faces.
    void FlatNormals(uint32_t firstVertex) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            // Passes over triangles of earlier primitives. One corner is enough to tell, since a
            // triangle's corners come from the same primitive.
            if (indices[t] < firstVertex) continue;
            Vertex &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // The length of face is twice the triangle's area, so larger triangles weigh more in a
            // shared vertex's normal. The sum stays unnormalized until ToEngineSpace.
            a.normal += face;
            b.normal += face;
            c.normal += face;
        }
    }

    bool AddNode(int index, const glm::mat4& parent, int depth) {
        // The depth limit ends the recursion when nodes list each other as children.
        if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return error = "a node is missing or nested too deep", false;
        const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
        // The parent stands on the left, so a point goes through the node's own transform first. A
        // mesh named by two nodes is added twice, each time with that node's transform.
        const glm::mat4 transform = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (node.mesh >= static_cast<int>(model.meshes.size())) return error = "a node names a missing mesh", false;
            for (const tinygltf::Primitive& primitive : model.meshes[static_cast<size_t>(node.mesh)].primitives)
                if (!AddPrimitive(primitive, transform)) return false;
        }
        for (int child : node.children)
            if (!AddNode(child, transform, depth + 1)) return false;
        return true;
    }

    bool AddModel() {
        if (!model.scenes.empty()) {
            // The file's default scene if it names one that exists, else the first.
            const size_t scene = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                                     ? static_cast<size_t>(model.defaultScene)
                                     : 0;
            for (int node : model.scenes[scene].nodes)
                if (!AddNode(node, glm::mat4(1), 0)) return false;
            return true;
        }
        // Without scenes no node is consulted, so each mesh goes in once and untransformed.
        for (const tinygltf::Mesh& mesh : model.meshes)
            for (const tinygltf::Primitive& primitive : mesh.primitives)
                if (!AddPrimitive(primitive, glm::mat4(1))) return false;
        return true;
    }

    /// Mirrors X (right-handed to left-handed) and turns each triangle to match, so
    /// cross(b - a, c - a) points along its normals as Mesh.h asks.
    void ToEngineSpace() {
        for (Vertex& v : vertices) {
            v.position.x = -v.position.x;
            v.normal.x = -v.normal.x;
            const float length = glm::length(v.normal);
            // A zero sum, as for a vertex no triangle uses, has no direction and becomes straight
            // up.
            v.normal = length > 1e-12f ? v.normal / length : glm::vec3(0, 1, 0);
        }
        // Mirroring turns the cross product against the normal: corners (0, 0, 0), (1, 0, 0), (0,
        // 1, 0) give +Z, but -Z once x is negated, while a +Z normal stays as it is. Exchanging b
        // and c gives +Z again.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
    }
};

/// Images inside a mesh file are not used (materials come from scene data): skip them.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True counts as a loaded image; false would make the loader give up on the whole file.
    return true;
}

} // namespace

// The endings are case-sensitive: Codec<MeshPtr>::Read looks up "x.GLB" as a built-in shape's
// name.
bool MeshFile::IsMeshFileName(const std::string& name) { return EndsWith(name, ".glb") || EndsWith(name, ".gltf"); }

MeshPtr MeshFile::Read(const std::string& path, const std::string& name, std::string& error) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return error = "mesh \"" + name + "\" not found", nullptr;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = EndsWith(path, ".glb");
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        // Keeps the error to one line: with its trailing line ends gone, a report of several lines
        // is cut after the first.
        if (auto newline = err.find('\n'); newline != std::string::npos) err.resize(newline);
        return error = "mesh \"" + name + "\" cannot be read: " + (err.empty() ? "not glTF 2.0" : err), nullptr;
    }
    Gather gather{model, {}, {}, {}};
    if (!gather.AddModel()) return error = "mesh \"" + name + "\": " + gather.error, nullptr;
    if (gather.indices.empty()) return error = "mesh \"" + name + "\" has no triangles", nullptr;
    gather.ToEngineSpace();
    // The vertices were copied out of the file's buffers, so the mesh does not depend on model,
    // which ends with this call.
    return std::make_shared<const Mesh>(name, std::move(gather.vertices), std::move(gather.indices));
}

MeshPtr MeshFile::Load(const std::string& contentDir, const std::string& relativePath, std::string& error) {
    std::string full, why;
    if (!ContentPath::Resolve(contentDir, relativePath, full, why)) return error = "mesh: " + why, nullptr;
    if (auto it = Cache().find(full); it != Cache().end()) return it->second;
    MeshPtr mesh = Read(full, relativePath, error);
    // Failures are not remembered, so a file put in place later is found by the next call.
    if (mesh) Cache()[full] = mesh;
    return mesh;
}

// Meshes still held stay alive; loading their file again makes a new Mesh with another Id().
void MeshFile::ClearCache() { Cache().clear(); }

} // namespace locura
