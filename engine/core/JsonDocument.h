// A read-only JSON document parsed in one pass into a few large blocks, for scene and prefab
// files: a 10,000-object scene loads without one allocation per value. Strings without escapes
// point into the document's text; members keep the file's order. Codecs read field values
// straight from a parsed value; ToJson makes nlohmann JSON for the codecs that read only that.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace locura {

using Json = nlohmann::json;

struct JsonMember;

class JsonValue {
public:
    enum class Kind : uint8_t { Null, Bool, Integer, Float, String, Array, Object };

    Kind GetKind() const { return kind; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsBool() const { return kind == Kind::Bool; }
    bool IsInteger() const { return kind == Kind::Integer; }
    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsObject() const { return kind == Kind::Object; }

    bool Bool() const { return boolean; }
    int64_t Integer() const { return integer; }
    double Number() const { return kind == Kind::Integer ? static_cast<double>(integer) : number; }
    std::string_view String() const { return {text, size}; }

    /// Items of an array (empty for anything else).
    std::span<const JsonValue> Items() const {
        return kind == Kind::Array ? std::span<const JsonValue>(items, size) : std::span<const JsonValue>();
    }
    /// Members of an object in the file's order (empty for anything else).
    std::span<const JsonMember> Members() const;
    size_t Size() const { return kind == Kind::Array || kind == Kind::Object ? size : 0; }
    /// The member named `key`, or nullptr (also for anything but an object).
    const JsonValue* Find(std::string_view key) const;

    /// A text value viewing `s`, and an object value viewing `members`: for a reader that keeps
    /// the part of a value it needs and rebuilds the rest around it when it reads it.
    static JsonValue OfText(std::string_view s);
    static JsonValue OfMembers(std::span<const JsonMember> members);

    /// The same value as nlohmann JSON.
    Json ToJson() const;
    /// Makes `out` the same value, reusing its storage where the shapes agree: a loader that
    /// reads the same field of many objects through one scratch value allocates once.
    void AssignTo(Json& out) const;

private:
    friend class JsonParser;
    friend class JsonDocument;
    Kind kind = Kind::Null;
    uint32_t size = 0;  // items, members or string bytes
    union {
        int64_t integer = 0;
        bool boolean;
        double number;
        const char* text;
        const JsonValue* items;
        const JsonMember* members;
    };
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

inline JsonValue JsonValue::OfText(std::string_view s) {
    JsonValue v;
    v.kind = Kind::String;
    v.size = static_cast<uint32_t>(s.size());
    v.text = s.data();
    return v;
}

inline JsonValue JsonValue::OfMembers(std::span<const JsonMember> members) {
    JsonValue v;
    v.kind = Kind::Object;
    v.size = static_cast<uint32_t>(members.size());
    v.members = members.data();
    return v;
}

inline std::span<const JsonMember> JsonValue::Members() const {
    return kind == Kind::Object ? std::span<const JsonMember>(members, size) : std::span<const JsonMember>();
}

/// How the parser finds a text's structure: 64 bytes at a time with the target's vector
/// instructions (the default), the same with plain integer code, or byte by byte with the exact
/// parser alone. The block walks leave anything unusual to the exact parser, so all three give
/// the same values and the same faults; the other two are there to be held to it.
enum class JsonWalk : uint8_t { Blocks, PortableBlocks, Exact };

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    /// Parses `text` (kept by the document). False with `error` reading
    /// "at line <l>, column <c>: <why>" (both from 1; columns count bytes). Duplicate keys are errors.
    bool Parse(std::string text, std::string& error);
    const JsonValue& Root() const { return root; }
    const std::string& Text() const { return text; }

    /// Parses as Parse does, but hands each item of the root object's array member `key` to
    /// `onItem` as soon as it is complete and keeps none of them: an item's arrays and objects
    /// live only until `onItem` returns (Keep copies what must stay), so a file of ten thousand
    /// entries goes through one small reused block. The array reads as empty in Root() afterwards.
    bool ParseStreaming(std::string text, std::string_view key, const std::function<void(const JsonValue&)>& onItem,
                        std::string& error);

    /// Fills up to `size` bytes at `into`; 0 at the end of the input.
    using Reader = std::function<size_t(char* into, size_t size)>;
    static constexpr size_t kWindowBytes = 64 * 1024;
    /// The same, reading the text through `read` into a window of about `window` bytes that
    /// slides along it (growing only for an item larger than it), so a large file is never held
    /// whole: an item's texts too live only until `onItem` returns, and Text() stays empty. The
    /// same items and the same faults, at the same lines and columns, as the whole text gives.
    bool ParseStreaming(const Reader& read, std::string_view key, const std::function<void(const JsonValue&)>& onItem,
                        std::string& error, size_t window = kWindowBytes);
    /// `value` with its arrays, objects and texts copied where they live as long as the document.
    JsonValue Keep(const JsonValue& value);

    /// The walk the next parses take.
    void SetWalk(JsonWalk how) { walk = how; }

private:
    friend class JsonParser;

    /// Bump allocation in blocks; a mark taken before a streamed item is rewound after it.
    struct Arena {
        struct Block {
            std::unique_ptr<char[]> bytes;
            size_t size;
        };
        struct Mark {
            size_t block;
            size_t used;
        };
        std::vector<Block> blocks;
        size_t current = 0;
        size_t used = 0;
        /// Inline while the current block has room: a scene allocates once per array and object.
        char* Allocate(size_t bytes, size_t blockSize) {
            bytes = (bytes + 7) & ~size_t(7);
            if (blocks.empty() || bytes > blocks[current].size - used) return NextBlock(bytes, blockSize);
            char* out = blocks[current].bytes.get() + used;
            used += bytes;
            return out;
        }
        char* NextBlock(size_t bytes, size_t blockSize);
        Mark Where() const { return {current, used}; }
        void Rewind(Mark m) {
            current = m.block;
            used = m.used;
        }
        void Clear() { *this = Arena(); }
    };

    bool Run(std::string source, std::string& error, std::string_view key,
             const std::function<void(const JsonValue&)>* onItem);
    void Reset();
    std::string_view KeepText(std::string_view s);

    std::string text;
    JsonValue root;
    Arena kept;
    Arena scratch;  // the arrays and objects of the item being streamed
    JsonWalk walk = JsonWalk::Blocks;
};

} // namespace locura
