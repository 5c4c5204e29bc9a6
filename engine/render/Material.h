// How a surface draws: a shader by name, colour, texture with tiling, an emission colour shown
// only while the "_EMISSION" keyword is on, other keywords, and named numbers for the shader.
// A value: files under content/materials/ load once and are shared by every renderer naming
// them; a renderer that needs changes of its own takes a copy.
#pragma once
#include "engine/core/Codec.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace locura {

class Material;
/// The handle component fields hold. Shared: a change shows on every renderer using it.
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    static constexpr const char* kStandardShader = "Standard";
    static constexpr const char* kEmissionKeyword = "_EMISSION";
    static constexpr float kDefaultRoughness = 0.6f;

    Material() = default;
    explicit Material(std::string shader) : shader(std::move(shader)) {}

    /// The shared material of `relativePath` below the content folder (SceneManager::ContentDir()),
    /// loaded on first use. nullptr with a one-line reason naming the file.
    static MaterialPtr Load(const std::string& relativePath, std::string& error);
    static MaterialPtr LoadFrom(const std::string& contentDir, const std::string& relativePath, std::string& error);
    /// Forgets the shared materials (those still held stay valid).
    static void ClearCache();
    /// Reads the keys of a material object over `out`; every key is optional:
    ///   { "shader": "Standard", "color": [r, g, b, a], "texture": { "asset": "textures/x.png" },
    ///     "normalMap": { "asset": "textures/x_normal.png" }, "roughness": 0.8,
    ///     "tileSize": 1.2 or [u, v], "tiling": [u, v], "emissionColor": [r, g, b],
    ///     "keywords": ["_EMISSION"], "floats": { "_Intensity": 0.5 } }
    /// Shaders: "Standard" (lit), "Unlit", or a full-screen effect's name for effect materials.
    /// Unknown keys and wrong kinds are errors; a texture that cannot be read is a warning and
    /// the material draws without it. The format is described in engine/render/README.md.
    static bool FromJson(const Json& j, Material& out, ReadContext& ctx, std::string& error);
    Json ToJson() const;

    /// A copy that belongs to whoever asked (named "<name> (Instance)").
    MaterialPtr Clone() const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    /// The emission colour while "_EMISSION" is on, else black.
    glm::vec3 Emission() const;

    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    bool HasFloat(const std::string& property) const { return floats.count(property) > 0; }

    const std::string& AssetPath() const { return assetPath; }

    std::string name;
    std::string shader = kStandardShader;
    glm::vec4 color{1};
    TexturePtr texture;
    /// Tangent-space normals (x along u, y along v); none: the surface is flat.
    TexturePtr normalMap;
    /// 0 glossy (a tight bright highlight) .. 1 matt (none to speak of).
    float roughness = kDefaultRoughness;
    /// Metres of surface one repeat of the textures covers, projected on the object's faces in
    /// its own scaled space, so a stretched box keeps its texture's size. 0: the mesh's own
    /// texture coordinates times `tiling`.
    glm::vec2 tileSize{0};
    glm::vec2 tiling{1};
    glm::vec3 emissionColor{0};
    std::vector<std::string> keywords;
    std::map<std::string, float> floats;

private:
    std::string assetPath;
};

/// { "asset": "materials/x.material.json" } is the shared material of that file; an object
/// without "asset" is a material of its own, read as in a file; null is none.
template <>
struct Codec<MaterialPtr> {
    static bool Read(const Json& j, MaterialPtr& v, ReadContext& ctx, std::string& err);
    static Json Write(const MaterialPtr& v);
};

} // namespace locura
