// Conversions between field values and JSON, used by scene files, event lists, the script
// runner and every other place that reads or writes registered fields.
//   Codec<T>::Read(json, value, context, error) -> bool   (error says why, without the field name)
//   Codec<T>::Write(value) -> json
// The engine's codecs read both nlohmann JSON and a parsed scene file's JsonValue (in place, so
// a scene's fields are never copied into nlohmann values first), through the accessors below;
// a codec that reads only nlohmann JSON still works everywhere.
// Enumerations read a constant's name or its number; declare names with LOCURA_ENUM.
#pragma once
#include "engine/core/JsonDocument.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace locura {

class SceneObject;
class Component;

// The same questions asked of either form of a value. Whole numbers of a parsed file are signed
// (larger ones read as floats), as nlohmann JSON made from them is.
namespace json {
inline bool IsNull(const Json& j) { return j.is_null(); }
inline bool IsBool(const Json& j) { return j.is_boolean(); }
inline bool IsNumber(const Json& j) { return j.is_number(); }
inline bool IsInteger(const Json& j) { return j.is_number_integer(); }
inline bool IsUnsigned(const Json& j) { return j.is_number_unsigned(); }
inline bool IsFloat(const Json& j) { return j.is_number_float(); }
inline bool IsString(const Json& j) { return j.is_string(); }
inline bool IsArray(const Json& j) { return j.is_array(); }
inline bool IsObject(const Json& j) { return j.is_object(); }
inline bool AsBool(const Json& j) { return j.get<bool>(); }
inline int64_t AsInt64(const Json& j) { return j.get<int64_t>(); }
inline uint64_t AsUint64(const Json& j) { return j.get<uint64_t>(); }
inline double AsDouble(const Json& j) { return j.get<double>(); }
inline std::string_view AsString(const Json& j) { return j.get_ref<const std::string&>(); }
inline size_t Size(const Json& j) { return j.size(); }
inline const Json& At(const Json& j, size_t i) { return j[i]; }
/// The member `key` of an object, or nullptr.
inline const Json* Member(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
inline std::string IntegerText(const Json& j) { return j.dump(); }
/// Calls `fn(key, value)` for each member of an object in turn.
template <class Fn>
void ForEachMember(const Json& j, Fn&& fn) {
    for (auto it = j.begin(); it != j.end(); ++it) fn(std::string_view(it.key()), *it);
}

inline bool IsNull(const JsonValue& j) { return j.IsNull(); }
inline bool IsBool(const JsonValue& j) { return j.IsBool(); }
inline bool IsNumber(const JsonValue& j) { return j.IsNumber(); }
inline bool IsInteger(const JsonValue& j) { return j.IsInteger(); }
inline bool IsUnsigned(const JsonValue&) { return false; }
inline bool IsFloat(const JsonValue& j) { return j.GetKind() == JsonValue::Kind::Float; }
inline bool IsString(const JsonValue& j) { return j.IsString(); }
inline bool IsArray(const JsonValue& j) { return j.IsArray(); }
inline bool IsObject(const JsonValue& j) { return j.IsObject(); }
inline bool AsBool(const JsonValue& j) { return j.Bool(); }
inline int64_t AsInt64(const JsonValue& j) { return j.Integer(); }
inline uint64_t AsUint64(const JsonValue& j) { return static_cast<uint64_t>(j.Integer()); }
inline double AsDouble(const JsonValue& j) { return j.Number(); }
inline std::string_view AsString(const JsonValue& j) { return j.String(); }
inline size_t Size(const JsonValue& j) { return j.Size(); }
inline const JsonValue& At(const JsonValue& j, size_t i) { return j.Items()[i]; }
inline const JsonValue* Member(const JsonValue& j, std::string_view key) { return j.Find(key); }
inline std::string IntegerText(const JsonValue& j) { return std::to_string(j.Integer()); }
template <class Fn>
void ForEachMember(const JsonValue& j, Fn&& fn) {
    for (const JsonMember& m : j.Members()) fn(m.key, m.value);
}
} // namespace json

/// What a codec may need besides the value: how to find objects by scene-file id, and the
/// content folder for asset paths.
struct ReadContext {
    /// The id is only read during the call: a file's ids are looked up without making a string.
    std::function<SceneObject*(std::string_view id)> resolveObject;
    std::string contentDir;
};

/// Sounds and pictures are generated at build time into the built content folder, so a source
/// content folder lacks them: an asset not found under the content folder is looked up in this
/// folder too ("" for none, the default; the scene checker sets it).
void SetGeneratedAssetFolder(std::string folder);
/// Where an asset's file is: under `contentDir`, else in the generated-asset folder when it is
/// there; the path under `contentDir` when neither has it.
std::string AssetFilePath(const std::string& contentDir, const std::string& relativePath);

/// The JSON text of a value, floats written in their shortest form ("0.1", not "0.100000001").
std::string JsonText(const Json& value);
/// A float as the JSON number that reads back as the same 32-bit value, in its shortest form.
Json FloatToJson(float value);

/// Positions, angles, scales and colours beyond this size are a typing slip, not a place: a
/// float there has lost every digit that matters, and squaring it overflows.
inline constexpr double kMaxCoordinate = 1e9;
/// True when `value` is finite and no larger than `limit` either way (reading data never
/// converts a number its target cannot hold).
inline bool FiniteIn(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }
/// True when `value` rounds to a finite float: up to halfway between the largest float and
/// 2^128 (the shortest text of the largest float, 3.4028235e38, lies just above it).
inline bool FitsFloat(double value) { return std::isfinite(value) && std::fabs(value) < 3.4028235677973366e38; }
std::string CoordinateRangeError();

template <class E>
struct EnumInfo {
    static constexpr bool declared = false;
};

#define LOCURA_ENUM(Type, ...)                                                        \
    template <>                                                                       \
    struct locura::EnumInfo<Type> {                                                   \
        static constexpr bool declared = true;                                        \
        static const std::vector<std::pair<const char*, int>>& Values() {             \
            static const std::vector<std::pair<const char*, int>> values = __VA_ARGS__; \
            return values;                                                            \
        }                                                                             \
    }

/// The enumeration's constant name for `value`, or its decimal digits when it has none.
template <class E>
std::string EnumName(E value) {
    int v = static_cast<int>(value);
    if constexpr (EnumInfo<E>::declared)
        for (const auto& [name, number] : EnumInfo<E>::Values())
            if (number == v) return name;
    return std::to_string(v);
}

template <class T, class Enable = void>
struct Codec;

/// True when Codec<T> reads a parsed JsonValue as well as nlohmann JSON (it says so with
/// `readsParsed`).
template <class T>
concept ReadsParsed = requires { requires Codec<T>::readsParsed; };

/// True when Codec<T> is a reference's and can be given its target directly (it says so with
/// `readsTarget`): a scene build looks up a plain { "ref": id } itself and hands the object over.
template <class T>
concept ReadsTarget = requires { requires Codec<T>::readsTarget; };

/// True when Codec<T> reads a value from the value alone (it says so with `readsAlone`): no
/// reference to resolve, nothing of any other object or field. A scene build sets such a field
/// as soon as it reads it rather than once every object exists.
template <class T>
concept ReadsAlone = requires { requires Codec<T>::readsAlone; };

template <>
struct Codec<bool> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, bool& v, ReadContext&, std::string& err) {
        if (!json::IsBool(j)) return err = "expected true or false", false;
        v = json::AsBool(j);
        return true;
    }
    static Json Write(bool v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, T& v, ReadContext&, std::string& err) {
        using Limits = std::numeric_limits<T>;
        if (json::IsUnsigned(j)) {
            if (json::AsUint64(j) > static_cast<uint64_t>(Limits::max())) return OutOfRange(err);
            return v = static_cast<T>(json::AsUint64(j)), true;
        }
        if (json::IsInteger(j)) {
            int64_t i = json::AsInt64(j);
            if (!std::in_range<T>(i)) return OutOfRange(err);
            return v = static_cast<T>(i), true;
        }
        if (json::IsFloat(j)) {
            double d = json::AsDouble(j);
            if (std::floor(d) != d) return err = "expected a whole number", false;
            // Compared as doubles: the limits of 64-bit types round up, so the top is exclusive.
            if (!(d >= static_cast<double>(Limits::min()) && d < 2.0 * static_cast<double>(Limits::max() / 2 + 1)))
                return OutOfRange(err);
            return v = static_cast<T>(d), true;
        }
        return err = "expected a whole number", false;
    }
    static bool OutOfRange(std::string& err) {
        err = "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
              std::to_string(std::numeric_limits<T>::max());
        return false;
    }
    static Json Write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, T& v, ReadContext&, std::string& err) {
        if (!json::IsNumber(j)) return err = "expected a number", false;
        double d = json::AsDouble(j);
        const bool fits = std::is_same_v<T, float> ? FitsFloat(d) : std::isfinite(d);
        if (!fits) return err = "expected a finite number", false;
        v = static_cast<T>(d);
        return true;
    }
    static Json Write(T v) {
        if constexpr (std::is_same_v<T, float>) return FloatToJson(v);
        else return v;
    }
};

template <>
struct Codec<std::string> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, std::string& v, ReadContext&, std::string& err) {
        if (json::IsNull(j)) return v.clear(), true;
        if (!json::IsString(j)) return err = "expected a text", false;
        v.assign(json::AsString(j));
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, E& v, ReadContext&, std::string& err) {
        if (json::IsInteger(j)) return ReadNumber(j, v, err);
        if (json::IsString(j)) {
            if constexpr (EnumInfo<E>::declared) {
                std::string s(json::AsString(j));
                for (const auto& [name, number] : EnumInfo<E>::Values())
                    if (s == name) return v = static_cast<E>(number), true;
                err = "unknown constant \"" + s + "\"";
                return false;
            }
        }
        return err = "expected a constant's name or number", false;
    }
    // A number no constant has would be a value the enumeration cannot hold.
    template <class J>
    static bool ReadNumber(const J& j, E& v, std::string& err) {
        using U = std::underlying_type_t<E>;
        if (json::IsUnsigned(j) ? json::AsUint64(j) > static_cast<uint64_t>(std::numeric_limits<U>::max())
                                : !std::in_range<U>(json::AsInt64(j)))
            return err = "no constant has the number " + json::IntegerText(j), false;
        U number = static_cast<U>(json::AsInt64(j));
        if constexpr (EnumInfo<E>::declared) {
            bool named = false;
            for (const auto& [name, value] : EnumInfo<E>::Values()) named = named || value == number;
            if (!named) return err = "no constant has the number " + json::IntegerText(j), false;
        }
        v = static_cast<E>(number);
        return true;
    }
    static Json Write(E v) {
        std::string name = EnumName(v);
        if (!name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return name;
        return static_cast<int>(v);
    }
};

template <int N>
bool NotNumbers(std::string& err) {
    err = "expected an array of " + std::to_string(N) + " numbers";
    return false;
}

template <int N, class Item>
bool ReadFloatItem(const Item& item, float& out, std::string& err) {
    if (!json::IsNumber(item)) return NotNumbers<N>(err);
    const double d = json::AsDouble(item);
    if (!FiniteIn(d, kMaxCoordinate)) return err = CoordinateRangeError(), false;
    out = static_cast<float>(d);
    return true;
}

template <int N, class J>
bool ReadFloats(const J& j, float* out, std::string& err) {
    if (!json::IsArray(j) || json::Size(j) != N) return NotNumbers<N>(err);
    if constexpr (std::is_same_v<J, JsonValue>) {
        // Every position, rotation and vector of a scene comes this way: the items once.
        const JsonValue* items = j.Items().data();
        for (int i = 0; i < N; ++i)
            if (!ReadFloatItem<N>(items[i], out[i], err)) return false;
    } else {
        for (int i = 0; i < N; ++i)
            if (!ReadFloatItem<N>(json::At(j, static_cast<size_t>(i)), out[i], err)) return false;
    }
    return true;
}

template <int N>
Json WriteFloats(const float* in) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(FloatToJson(in[i]));
    return a;
}

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, V& v, ReadContext&, std::string& err) { return ReadFloats<N>(j, &v[0], err); }
    static Json Write(const V& v) { return WriteFloats<N>(&v[0]); }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<glm::quat> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsAlone = true;
    template <class J>
    static bool Read(const J& j, glm::quat& v, ReadContext&, std::string& err) {
        glm::vec3 euler;
        if (!ReadFloats<3>(j, &euler[0], err)) return false;
        v = Transform::EulerToQuat(euler);
        return true;
    }
    static Json Write(const glm::quat& v);
};

template <class T>
struct Codec<std::vector<T>> {
    static constexpr bool readsParsed = ReadsParsed<T>;
    static constexpr bool readsAlone = ReadsAlone<T>;
    template <class J>
        requires(std::same_as<J, Json> || ReadsParsed<T>)
    static bool Read(const J& j, std::vector<T>& v, ReadContext& ctx, std::string& err) {
        if (!json::IsArray(j)) return err = "expected an array", false;
        std::vector<T> out(json::Size(j));
        for (size_t i = 0; i < out.size(); ++i) {
            if (!Codec<T>::Read(json::At(j, i), out[i], ctx, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(Codec<T>::Write(item));
        return a;
    }
};

/// A path below the content folder, written { "asset": "audio/x.ogg" }.
struct AssetRef {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};

/// Checks that `path` names a file inside the content folder and sets `v` to it.
bool ReadAssetPath(const std::string& path, AssetRef& v, ReadContext& ctx, std::string& err);

template <>
struct Codec<AssetRef> {
    static constexpr bool readsParsed = true;
    template <class J>
    static bool Read(const J& j, AssetRef& v, ReadContext& ctx, std::string& err) {
        if (json::IsNull(j)) return v.path.clear(), true;
        const auto* asset = json::Member(j, "asset");
        if (!asset || !json::IsString(*asset)) return err = "expected { \"asset\": \"path\" }", false;
        return ReadAssetPath(std::string(json::AsString(*asset)), v, ctx, err);
    }
    static Json Write(const AssetRef& v);
};

// References: { "ref": "id" } or { "ref": "id", "component": "Type" }, null for none.
/// The key that names a reference's target.
inline constexpr std::string_view kReferenceKey = "ref";
bool ReadObjectRef(const Json& j, ReadContext& ctx, SceneObject*& object, std::string& componentType,
                   std::string& err);
bool ReadObjectRef(const JsonValue& j, ReadContext& ctx, SceneObject*& object, std::string& componentType,
                   std::string& err);
/// The first component on `object` of registered type `typeName` that is also a T (by cast).
Component* FindComponentByTypeName(SceneObject& object, const std::string& typeName);
/// The fault of a reference to an id that no object of the file holds.
std::string DanglingReferenceError(std::string_view id);
Json WriteObjectRef(const SceneObject* object, const Component* component);

template <class T>
struct Codec<Ref<T>> {
    static constexpr bool readsParsed = true;
    static constexpr bool readsTarget = true;
    template <class J>
    static bool Read(const J& j, Ref<T>& v, ReadContext& ctx, std::string& err) {
        SceneObject* object = nullptr;
        std::string typeName;
        if (!ReadObjectRef(j, ctx, object, typeName, err)) return false;
        if (!object) return v.Reset(), true;
        return Aim(v, object, typeName, err);
    }
    /// What Read makes of a plain { "ref": id } once `id` is looked up: `object` is null when no
    /// object holds it.
    static bool ReadTarget(SceneObject* object, std::string_view id, Ref<T>& v, std::string& err) {
        if (!object) return err = DanglingReferenceError(id), false;
        return Aim(v, object, std::string(), err);
    }
    static Json Write(const Ref<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return WriteObjectRef(t, nullptr);
        else return WriteObjectRef(nullptr, dynamic_cast<const Component*>(t));
    }

private:
    static bool Aim(Ref<T>& v, SceneObject* object, const std::string& typeName, std::string& err) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (!typeName.empty()) return err = "a reference to an object takes no \"component\"", false;
            v.Reset(object);
            return true;
        } else {
            T* target = nullptr;
            if (typeName.empty()) target = FirstOf(*object);
            else if (Component* c = FindComponentByTypeName(*object, typeName)) target = dynamic_cast<T*>(c);
            if (!target) {
                err = "object \"" + ObjectName(object) + "\" has no component " +
                      (typeName.empty() ? std::string("of the field's type") : "\"" + typeName + "\"") +
                      " that fits this field";
                return false;
            }
            v.Reset(target);
            return true;
        }
    }
    static std::string ObjectName(const SceneObject* o) { return o->Name(); }
    static T* FirstOf(SceneObject& object) {
        for (const auto& c : object.Components())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
};

} // namespace locura
