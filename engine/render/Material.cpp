/*
 * Reads materials from JSON, writes them back, and keeps one shared object for each file loaded.
 * Codec<MaterialPtr>::Read is the way in from scene data: an object with "asset" goes through
 * LoadFrom and its path-keyed cache, any other object becomes a material of its own. Both kinds
 * are parsed by FromJson, where ReadKey hands each key to a reader that fills the Material or sets
 * an error. Writing mirrors this: a material with an asset path is saved as a reference, one
 * without as its full contents.
 */
#include "engine/render/Material.h"

#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace locura {
namespace {

// Keyed by resolved path and holding strong references, so a material stays loaded after its last
// user lets go, until ClearCache.
std::map<std::string, MaterialPtr>& Cache() {
    static std::map<std::string, MaterialPtr> cache;
    return cache;
}

/// A texture that cannot be read draws as white: said once per path.
void WarnTextureOnce(const std::string& path, const std::string& reason) {
    static std::set<std::string> warned;
    // insert().second is true only the first time a path comes in.
    if (warned.insert(path).second) Log::Warn("Texture not drawn: " + reason);
}

bool ReadTexture(const Json& j, Material& out, ReadContext& ctx, std::string& error) {
    // The comma operator does the left part first and then returns the right one.
    if (j.is_null()) return out.texture.reset(), true;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
        return error = "\"texture\": expected { \"asset\": \"path\" }", false;
    std::string path = j["asset"].get<std::string>();
    std::string dir = ctx.contentDir.empty() ? SceneManager::ContentDir() : ctx.contentDir;
    std::string full, reason;
    if (!ContentPath::Resolve(dir, path, full, reason)) return error = "\"texture\": " + reason, false;
    out.texture = Texture::LoadFile(full, path, reason);
    // A file that does not load leaves the texture null yet counts as read, while a malformed
    // entry or an unresolvable path above fails the material.
    if (!out.texture) WarnTextureOnce(path, reason);
    return true;
}

bool ReadKeywords(const Json& j, Material& out, std::string& error) {
    if (!j.is_array()) return error = "\"keywords\": expected an array of texts", false;
    // Replaces the list rather than adding to it, and EnableKeyword drops repeats: ["A", "B", "A"]
    // gives A, B.
    out.keywords.clear();
    for (const Json& k : j) {
        if (!k.is_string()) return error = "\"keywords\": expected an array of texts", false;
        out.EnableKeyword(k.get<std::string>());
    }
    return true;
}

bool ReadFloatTable(const Json& j, Material& out, std::string& error) {
    if (!j.is_object()) return error = "\"floats\": expected an object of numbers", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_number()) return error = "\"floats\": \"" + it.key() + "\" is not a number", false;
        // Merges into the table: names already in out but not in j keep their numbers.
        out.floats[it.key()] = it.value().get<float>();
    }
    return true;
}

// Runs the field type's Codec and puts the key in front of its error, so the message says which
// entry is wrong.
template <class V>
bool ReadValue(const Json& j, const char* key, V& value, ReadContext& ctx, std::string& error) {
    if (Codec<V>::Read(j, value, ctx, error)) return true;
    error = "\"" + std::string(key) + "\": " + error;
    return false;
}

/// A colour of three or four numbers; three leave alpha at 1.
bool ReadColor(const Json& j, glm::vec4& color, std::string& error) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 rgb;
        if (!ReadFloats<3>(j, &rgb[0], error)) return error = "\"color\": " + error, false;
        color = glm::vec4(rgb, 1);
        return true;
    }
    if (!ReadFloats<4>(j, &color[0], error)) return error = "\"color\": expected 3 or 4 numbers", false;
    return true;
}

bool ReadKey(const std::string& key, const Json& value, Material& out, ReadContext& ctx, std::string& error) {
    if (key == "shader") return ReadValue(value, "shader", out.shader, ctx, error);
    if (key == "color") return ReadColor(value, out.color, error);
    if (key == "texture") return ReadTexture(value, out, ctx, error);
    if (key == "tiling") return ReadValue(value, "tiling", out.tiling, ctx, error);
    if (key == "emissionColor") return ReadValue(value, "emissionColor", out.emissionColor, ctx, error);
    if (key == "keywords") return ReadKeywords(value, out, error);
    if (key == "floats") return ReadFloatTable(value, out, error);
    if (key == "name") return ReadValue(value, "name", out.name, ctx, error);
    // Refusing unknown keys makes a misspelt one show up as an error instead of being silently
    // ignored.
    return error = "unknown key \"" + key + "\"", false;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file leaves text empty and still returns true; the JSON parse in LoadFrom then
    // rejects it.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

MaterialPtr Material::Load(const std::string& relativePath, std::string& error) {
    return LoadFrom(SceneManager::ContentDir(), relativePath, error);
}

MaterialPtr Material::LoadFrom(const std::string& contentDir, const std::string& relativePath, std::string& error) {
    std::string full;
    if (!ContentPath::Resolve(contentDir, relativePath, full, error)) return error = "material: " + error, nullptr;
    // A hit returns before the file is read, so edits to it are not seen until the cache is
    // cleared.
    auto it = Cache().find(full);
    if (it != Cache().end()) return it->second;

    std::string text;
    if (!ReadWholeFile(full, text)) return error = "material \"" + relativePath + "\" not found", nullptr;
    // With exceptions turned off, bad JSON comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return error = "material \"" + relativePath + "\" is not a JSON object", nullptr;
    auto material = std::make_shared<Material>();
    material->name = std::filesystem::path(relativePath).filename().string();
    // Cuts at the first dot, so "wall.material.json" gives "wall". Done before FromJson so that a
    // "name" key in the file wins.
    if (auto dot = material->name.find('.'); dot != std::string::npos) material->name.resize(dot);
    ReadContext ctx;
    ctx.contentDir = contentDir;
    if (!FromJson(j, *material, ctx, error)) return error = "material \"" + relativePath + "\": " + error, nullptr;
    material->assetPath = relativePath;
    // Stored only after a full read: a failed load leaves no entry and is tried again next time.
    Cache()[full] = material;
    return material;
}

void Material::ClearCache() { Cache().clear(); }

// Stops at the first bad key. Keys read before it stay in out, so both callers here pass a fresh
// Material and drop it on failure.
bool Material::FromJson(const Json& j, Material& out, ReadContext& ctx, std::string& error) {
    if (!j.is_object()) return error = "expected a material object", false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!ReadKey(it.key(), it.value(), out, ctx, error)) return false;
    return true;
}

Json Material::ToJson() const {
    Json j = Json::object();
    if (!name.empty()) j["name"] = name;
    j["shader"] = shader;
    j["color"] = Codec<glm::vec4>::Write(color);
    // A texture without an asset path has nothing the JSON could name, so it is left out.
    if (texture && !texture->AssetPath().empty()) j["texture"] = Json{{"asset", texture->AssetPath()}};
    j["tiling"] = Codec<glm::vec2>::Write(tiling);
    j["emissionColor"] = Codec<glm::vec3>::Write(emissionColor);
    j["keywords"] = keywords;
    Json table = Json::object();
    for (const auto& [key, value] : floats) table[key] = FloatToJson(value);
    j["floats"] = table;
    return j;
}

MaterialPtr Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // Without a path, Codec<MaterialPtr>::Write saves the copy's own values; with one it would
    // write a reference to the file and lose the changes. The texture itself stays shared with the
    // original.
    copy->assetPath.clear();
    copy->name = (name.empty() ? std::string("Material") : name) + " (Instance)";
    return copy;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    keywords.erase(std::remove(keywords.begin(), keywords.end(), keyword), keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

glm::vec3 Material::Emission() const {
    return IsKeywordEnabled(kEmissionKeyword) ? emissionColor : glm::vec3(0);
}

float Material::GetFloat(const std::string& property, float fallback) const {
    // Looks without inserting, so asking for an unset name does not make HasFloat true.
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

bool Codec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, ReadContext& ctx, std::string& err) {
    if (j.is_null()) return v.reset(), true;
    if (!j.is_object()) return err = "expected { \"asset\": \"materials/x.material.json\" } or a material object", false;
    if (j.contains("asset")) {
        AssetRef asset;
        if (!Codec<AssetRef>::Read(j, asset, ctx, err)) return false;
        std::string dir = ctx.contentDir.empty() ? SceneManager::ContentDir() : ctx.contentDir;
        MaterialPtr shared = Material::LoadFrom(dir, asset.path, err);
        if (!shared) return false;
        // v changes only after success, so a failed read leaves the field's earlier material in
        // place.
        v = std::move(shared);
        return true;
    }
    auto own = std::make_shared<Material>();
    if (!Material::FromJson(j, *own, ctx, err)) return false;
    v = std::move(own);
    return true;
}

Json Codec<MaterialPtr>::Write(const MaterialPtr& v) {
    if (!v) return nullptr;
    // Only the path is written, so changes made to the shared object at run time are not saved.
    if (!v->AssetPath().empty()) return Json{{"asset", v->AssetPath()}};
    return v->ToJson();
}

} // namespace locura
