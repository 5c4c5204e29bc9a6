/*
 * Holds the parts of the field codecs that need no template on the field's type: shortest-form
 * float output, asset path lookup, and the reading and writing of object references. Reading a
 * reference checks its shape first, then any component type name, and only then asks the context's
 * resolver for the object. Picking the component on that object is a separate step, done through
 * FindComponentByTypeName by the codec that called.
 */
#include "engine/core/Codec.h"

#include "engine/core/ContentPath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <filesystem>

namespace locura {

Json FloatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // Going through the shortest text drops the digits a plain widening would add: 0.1f prints as
    // "0.1" and parses to the double 0.1, where a cast would give 0.10000000149.
    double shortest = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
    // Whole values become JSON integers, so 2.0f is written as 2; the 1e15 bound keeps the cast
    // within long long.
    if (shortest == std::floor(shortest) && std::fabs(shortest) < 1e15) return static_cast<long long>(shortest);
    return shortest;
}

std::string CoordinateRangeError() { return "expected finite numbers from -1e9 to 1e9"; }

// Invalid UTF-8 is replaced instead of making dump throw.
std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json Codec<glm::quat>::Write(const glm::quat& v) {
    glm::vec3 euler = Transform::QuatToEuler(v);
    return WriteFloats<3>(&euler[0]);
}

namespace {
std::string& GeneratedAssetFolder() {
    static std::string folder;
    return folder;
}
} // namespace

void SetGeneratedAssetFolder(std::string folder) { GeneratedAssetFolder() = std::move(folder); }

std::string AssetFilePath(const std::string& contentDir, const std::string& relativePath) {
    const std::filesystem::path inContent = std::filesystem::path(contentDir) / relativePath;
    const std::string& generated = GeneratedAssetFolder();
    std::error_code ec;
    // With the error_code overload a failed file query does not throw and counts as not found.
    if (generated.empty() || std::filesystem::exists(inContent, ec)) return inContent.string();
    const std::filesystem::path made = std::filesystem::path(generated) / relativePath;
    return std::filesystem::exists(made, ec) ? made.string() : inContent.string();
}

bool ReadAssetPath(const std::string& path, AssetRef& v, ReadContext& ctx, std::string& err) {
    std::string full;
    if (!ContentPath::Resolve(ctx.contentDir, path, full, err)) return false;
    std::error_code ec;
    // An empty content folder skips the existence check, so the path is stored once Resolve
    // accepts it.
    if (!ctx.contentDir.empty() && !std::filesystem::exists(full, ec))
        return err = "asset \"" + path + "\" not found", false;
    v.path = path;
    return true;
}

Json Codec<AssetRef>::Write(const AssetRef& v) {
    if (v.path.empty()) return nullptr;
    return Json{{"asset", v.path}};
}

namespace {
template <class J>
bool ReadObjectRefFrom(const J& j, ReadContext& ctx, SceneObject*& object, std::string& componentType,
                       std::string& err) {
    // Both outputs are cleared first, so null succeeds with no object and a caller must test the
    // pointer as well as the result.
    object = nullptr;
    componentType.clear();
    if (json::IsNull(j)) return true;
    // One pass over the keys: a scene sets thousands of references.
    const J* ref = nullptr;
    const J* component = nullptr;
    // Keeps the first unrecognised key, reported only once "ref" proves to be a string: { "id":
    // "a" } gets the "expected" message, not "unknown key".
    std::optional<std::string_view> other;
    if (json::IsObject(j))
        json::ForEachMember(j, [&](std::string_view key, const J& value) {
            if (key == kReferenceKey) ref = &value;
            else if (key == "component") component = &value;
            else if (!other) other = key;
        });
    if (!ref || !json::IsString(*ref)) return err = "expected { \"ref\": \"id\" } or null", false;
    if (other) return err = "unknown key \"" + std::string(*other) + "\" in a reference", false;
    const std::string_view id = json::AsString(*ref);
    if (component) {
        if (!json::IsString(*component)) return err = "\"component\" must be a type name", false;
        componentType.assign(json::AsString(*component));
        // Checks only that the type is registered, not that the object carries such a component.
        if (!TypeRegistry::Find(componentType)) return err = "unknown component type \"" + componentType + "\"", false;
    }
    // A context without a resolver fails like an unknown id.
    object = ctx.resolveObject ? ctx.resolveObject(id) : nullptr;
    if (!object) return err = DanglingReferenceError(id), false;
    return true;
}
} // namespace

bool ReadObjectRef(const Json& j, ReadContext& ctx, SceneObject*& object, std::string& componentType,
                   std::string& err) {
    return ReadObjectRefFrom(j, ctx, object, componentType, err);
}

bool ReadObjectRef(const JsonValue& j, ReadContext& ctx, SceneObject*& object, std::string& componentType,
                   std::string& err) {
    return ReadObjectRefFrom(j, ctx, object, componentType, err);
}

std::string DanglingReferenceError(std::string_view id) { return "dangling reference to \"" + std::string(id) + "\""; }

Component* FindComponentByTypeName(SceneObject& object, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isInstance) return nullptr;
    // Destroyed components can still be in the list and must not become targets.
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && type->isInstance(c.get())) return c.get();
    return nullptr;
}

Json WriteObjectRef(const SceneObject* object, const Component* component) {
    // The component decides when given: its own object supplies the id and `object` is ignored.
    if (component) {
        const TypeInfo* type = TypeRegistry::TypeOf(*component);
        return Json{{"ref", component->Object().Name()}, {"component", type ? type->name : "?"}};
    }
    if (object) return Json{{"ref", object->Name()}};
    return nullptr;
}

} // namespace locura
