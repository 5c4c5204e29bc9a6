#include "engine/core/SceneFile.h"

#include "engine/core/ContentPath.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace locura {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSceneFormat = "locura-scene/1";
constexpr const char* kPrefabFormat = "locura-prefab/1";
constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr std::string_view kPrefabSuffix = ".prefab.json";

enum class FileKind { Scene, Prefab };

/// The keys a scene or prefab entry may hold.
enum class ObjectKey : uint8_t { Id, Name, Tag, Layer, Active, Parent, Position, Rotation, Scale, Prefab, Components, Other };

template <size_t N>
bool SameBytes(std::string_view key, const char (&known)[N]) {
    return std::memcmp(key.data(), known, N - 1) == 0;
}

template <size_t N>
bool IsKey(std::string_view key, const char (&known)[N]) {
    return key.size() == N - 1 && SameBytes(key, known);
}

template <class Word>
Word LoadAt(std::string_view text, size_t at) {
    Word word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Ids, keys and type names are short: two overlapping loads a side compare them, not a call.
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    if (n >= 8) return LoadAt<uint64_t>(a, 0) == LoadAt<uint64_t>(b, 0) && LoadAt<uint64_t>(a, n - 8) == LoadAt<uint64_t>(b, n - 8);
    if (n >= 4) return LoadAt<uint32_t>(a, 0) == LoadAt<uint32_t>(b, 0) && LoadAt<uint32_t>(a, n - 4) == LoadAt<uint32_t>(b, n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Told apart by length first, then compared in one go: every entry names several keys, and
// comparing each with the whole list cost more than reading what they hold.
[[gnu::always_inline]] inline ObjectKey ObjectKeyOf(std::string_view key) {
    using K = ObjectKey;
    switch (key.size()) {
    case 2: return SameBytes(key, "id") ? K::Id : K::Other;
    case 3: return SameBytes(key, "tag") ? K::Tag : K::Other;
    case 4: return SameBytes(key, "name") ? K::Name : K::Other;
    case 5: return SameBytes(key, "layer") ? K::Layer : SameBytes(key, "scale") ? K::Scale : K::Other;
    case 6:
        if (SameBytes(key, "active")) return K::Active;
        if (SameBytes(key, "parent")) return K::Parent;
        return SameBytes(key, "prefab") ? K::Prefab : K::Other;
    case 8: return SameBytes(key, "position") ? K::Position : SameBytes(key, "rotation") ? K::Rotation : K::Other;
    case 10: return SameBytes(key, "components") ? K::Components : K::Other;
    default: return K::Other;
    }
}

/// The keys of an entry read once its object exists (name, tag, layer, active, position,
/// rotation, scale), in the file's order, picked out while the entry's keys are sorted.
struct EntryKeys {
    struct Key {
        uint32_t member;
        ObjectKey kind;
    };
    std::array<Key, 7> later;  // an object's keys are unique: seven kinds at most
    uint8_t count = 0;

    void Note(size_t member, ObjectKey kind) {
        if (count < later.size()) later[count++] = {static_cast<uint32_t>(member), kind};
    }
};

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    text.resize(static_cast<size_t>(fs::file_size(path, ec)));
    size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
    bool ok = !std::ferror(file);
    std::fclose(file);
    text.resize(got);
    return ok;
}

/// A scene file's text as it is parsed: all of it at hand, or read from the open file through
/// the parser's window, so a large scene is never held whole.
class SceneInput {
public:
    SceneInput() = default;
    explicit SceneInput(std::string text) : text(std::move(text)), bytes(this->text.size()) {}
    SceneInput(const SceneInput&) = delete;
    SceneInput& operator=(const SceneInput&) = delete;
    ~SceneInput() {
        if (file) std::fclose(file);
    }

    /// False when `path` is not a file that opens.
    bool Open(const std::string& path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return false;
        file = std::fopen(path.c_str(), "rb");
        bytes = file ? static_cast<size_t>(fs::file_size(path, ec)) : 0;
        return file != nullptr;
    }

    /// The text's size, or the file's as it was opened.
    size_t Bytes() const { return bytes; }
    bool Parse(JsonDocument& doc, const std::function<void(const JsonValue&)>& onItem, std::string& why) {
        if (!file) return doc.ParseStreaming(std::move(text), "objects", onItem, why);
        const JsonDocument::Reader read = [this](char* into, size_t size) { return std::fread(into, 1, size, file); };
        return doc.ParseStreaming(read, "objects", onItem, why);
    }
    /// True when reading the file failed part way (what was parsed then is not the file).
    bool ReadFailed() const { return file && std::ferror(file); }

private:
    std::string text;
    std::FILE* file = nullptr;
    size_t bytes = 0;
};

bool ParseJson(std::string text, JsonDocument& doc, std::string& why) {
    if (doc.Parse(std::move(text), why)) return true;
    why = "invalid JSON " + why;
    return false;
}

// Parsed prefab files by path, kept while the file's text stays the same: pools instantiate
// the same prefab again and again, and comparing bytes is far cheaper than parsing them.
std::shared_ptr<const JsonDocument> LoadDocument(const std::string& path, std::string& why) {
    static std::unordered_map<std::string, std::shared_ptr<const JsonDocument>> cache;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        why = "cannot be read";
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end() && it->second->Text() == text) return it->second;
    auto doc = std::make_shared<JsonDocument>();
    if (!ParseJson(std::move(text), *doc, why)) return nullptr;
    cache[path] = doc;
    return doc;
}

std::string_view WithoutSuffix(std::string_view s, std::string_view suffix) {
    return s.ends_with(suffix) ? s.substr(0, s.size() - suffix.size()) : s;
}

// "prefabs/ScreenFade" (the suffix may be written too) -> its stem; false with why otherwise.
bool PrefabStem(std::string_view value, std::string& stem, std::string& why) {
    stem = std::string(WithoutSuffix(value, kPrefabSuffix));
    bool inside = ContentPath::Fault(stem + std::string(kPrefabSuffix)).empty();
    if (!inside) why = "\"" + std::string(value) + "\" is not a prefab path inside the content folder";
    return inside;
}

// An entry's id as its faults name it: empty when it has none that reads as one.
std::string_view EntryId(const JsonValue* object) {
    const JsonValue* id = object ? object->Find("id") : nullptr;
    return id && id->IsString() ? id->String() : std::string_view();
}

std::string ObjectLabel(std::string_view id, int index) {
    if (!id.empty()) return "object \"" + std::string(id) + "\"";
    return "object #" + std::to_string(index);
}

/// Bytes appended one short text after another: an id is copied in two overlapping loads and
/// stores, not through a string's general append and a call to memcpy.
class KeyBytes {
public:
    const char* data() const { return block.get(); }
    void Reserve(size_t bytes) {
        if (bytes > room) Move(bytes);
    }
    /// Where `text` now starts.
    size_t Append(std::string_view text) {
        const size_t at = used, n = text.size();
        if (n == 0) return at;
        if (used + n > room) Move(std::max(used + n, room * 2));
        char* to = block.get() + at;
        const char* from = text.data();
        if (n >= 8 && n <= 16) Copy<uint64_t>(to, from, n);
        else if (n >= 4 && n < 8) Copy<uint32_t>(to, from, n);
        else if (n > 16) std::memcpy(to, from, n);
        else
            for (size_t i = 0; i < n; ++i) to[i] = from[i];
        used += n;
        return at;
    }

private:
    // The first and the last word of a text of one to two words.
    template <class Word>
    static void Copy(char* to, const char* from, size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }
    void Move(size_t size) {
        auto bigger = std::make_unique_for_overwrite<char[]>(size);
        if (used) std::memcpy(bigger.get(), block.get(), used);
        block = std::move(bigger);
        room = size;
    }

    std::unique_ptr<char[]> block;
    size_t used = 0;
    size_t room = 0;
};

/// The ids of one file's objects. Each key is copied once into one growing block of bytes, so the
/// table outlives the text it was read from (a streamed file's room is reused entry after entry)
/// and keys sit side by side instead of across the whole file. Entries sit in a dense array in
/// the order they came; a power-of-two index of entry numbers is probed linearly. A lookup touches the small index, one
/// entry and its key's bytes. A reference may make an entry for an id before its object comes
/// (`Expect`): such an entry holds no object until one takes the id, and finds none till then.
class IdTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    /// FNV-1a with its halves folded: ids are a few bytes, where a general hash's setup costs more
    /// than the bytes.
    static uint32_t Hash(std::string_view key) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

    void Reserve(size_t count, size_t keyBytes) {
        entries.reserve(count);
        bytes.Reserve(keyBytes);
        if (index.size() < count * 2) Rehash(std::bit_ceil(std::max<size_t>(16, count * 2)));
    }
    bool Empty() const { return entries.empty(); }
    /// The entry holding `key` (whose hash is `hash`): the one already there, or one now given
    /// `object`; `added` tells which.
    uint32_t Insert(std::string_view key, uint32_t hash, SceneObject* object, bool& added) {
        const uint32_t found = Locate(key, hash);
        added = found == kNone || !entries[found].object;
        if (!added) return found;
        const uint32_t entry = found == kNone ? Add(key, hash) : found;
        entries[entry].object = object;
        return entry;
    }
    /// The entry for `key`, made without an object when no entry has it yet.
    uint32_t Expect(std::string_view key, uint32_t hash) {
        const uint32_t found = Locate(key, hash);
        return found == kNone ? Add(key, hash) : found;
    }
    /// The entry for `key` (holding an object or not), or kNone.
    uint32_t Locate(std::string_view key, uint32_t hash) const {
        if (index.empty()) return kNone;
        const size_t mask = index.size() - 1;
        for (size_t at = hash & mask; index[at] != 0; at = (at + 1) & mask) {
            const Entry& e = entries[index[at] - 1];
            if (SameText(KeyOf(e), key)) return index[at] - 1;
        }
        return kNone;
    }
    /// Where a probe for `hash` starts (nullptr while empty), to prefetch: a large table's
    /// slots are cold by the time an id comes to be inserted.
    const void* FirstSlot(uint32_t hash) const {
        return index.empty() ? nullptr : index.data() + (hash & (index.size() - 1));
    }
    SceneObject* Find(std::string_view key) const { return ObjectAt(Locate(key, Hash(key))); }
    /// The object of an entry; nullptr for kNone and for an id no object has taken.
    SceneObject* ObjectAt(uint32_t entry) const { return entry == kNone ? nullptr : entries[entry].object; }
    /// The key of an entry; empty for kNone.
    std::string_view KeyAt(uint32_t entry) const { return entry == kNone ? std::string_view() : KeyOf(entries[entry]); }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Entry& e : entries)
            if (e.object) fn(KeyOf(e), e.object);
    }

private:
    // 16 bytes, no hash kept: a probe tells keys apart by their size and bytes, and the index is
    // made again only while it grows.
    struct Entry {
        SceneObject* object;
        uint32_t offset;  // of the key in `bytes`
        uint32_t size;
    };

    std::string_view KeyOf(const Entry& e) const { return {bytes.data() + e.offset, e.size}; }
    uint32_t Add(std::string_view key, uint32_t hash) {
        if ((entries.size() + 1) * 2 > index.size()) Rehash(std::max<size_t>(16, index.size() * 2));
        entries.push_back({nullptr, static_cast<uint32_t>(bytes.Append(key)), static_cast<uint32_t>(key.size())});
        Place(static_cast<uint32_t>(entries.size()), hash);
        return static_cast<uint32_t>(entries.size() - 1);
    }
    void Place(uint32_t slot, uint32_t hash) {
        const size_t mask = index.size() - 1;
        size_t at = hash & mask;
        while (index[at] != 0) at = (at + 1) & mask;
        index[at] = slot;
    }
    void Rehash(size_t size) {
        index.assign(size, 0);
        for (size_t i = 0; i < entries.size(); ++i) Place(static_cast<uint32_t>(i + 1), Hash(KeyOf(entries[i])));
    }

    std::vector<Entry> entries;
    KeyBytes bytes;               // every key, one after another
    std::vector<uint32_t> index;  // entry number + 1; 0 is empty
};

/// One file being read: the file built, or one prefab instance inside it.
struct Source {
    std::string label;     // "prefabs/ScreenFade.prefab.json"
    std::string chain;     // where an instance sits: instance "fade" of scenes/A.scene.json
    std::string idPrefix;  // FileIds of its objects start with this ("fade/")
    IdTable ids;
    ReadContext ctx;
    // Set while the file's entries stream past: the values its pending fields keep are copied
    // out of the entry first, since the entry's room is reused for the next one.
    JsonDocument* streamed = nullptr;

    // A scene entry whose parent cannot be set while it is read waits for the end of the file.
    // The objects such entries name as parents (once they exist) and the waiting children
    // themselves: a parent set early below either could change the siblings' order or which
    // entry a cycle is blamed on, so it waits too.
    IdTable waitedNames;  // the parent ids waited for; no objects
    std::unordered_set<const SceneObject*> waitedParents;
    std::unordered_set<const SceneObject*> waitingChildren;

    /// Gives `object` the id `key` (whose hash is `hash`) unless the file has it already; the entry
    /// that holds it.
    uint32_t AddId(std::string_view key, uint32_t hash, SceneObject* object, bool& added) {
        const uint32_t entry = ids.Insert(key, hash, object, added);
        if (added && !waitedNames.Empty() && waitedNames.Locate(key, hash) != IdTable::kNone)
            waitedParents.insert(object);
        return entry;
    }
};

// A component entry's "type", which nearly every entry gives first.
const JsonValue* TypeValue(const JsonValue& entry) {
    const std::span<const JsonMember> members = entry.Members();
    if (!members.empty() && IsKey(members.front().key, "type")) return &members.front().value;
    return entry.Find("type");
}

bool Holds(const std::unordered_set<const SceneObject*>& set, const SceneObject* object) {
    return !set.empty() && set.contains(object);
}

/// The entry being read: where its faults and its pending fields point.
struct EntryAt {
    Source& src;
    const JsonValue& obj;
    int index;
    uint32_t id;  // the entry's id in its source's table, or IdTable::kNone
};

/// A component type a file uses, with the fields its last entry named in the order they came:
/// entries of one type repeat the same keys in the same order, so the field the entry before
/// had at a key's place is tried before the type's fields are searched.
struct KnownType {
    const TypeInfo* type;
    bool objectsOwn;  // the object type or the transform: set through the object's own keys
    std::vector<const FieldInfo*> fieldsAt;  // by the key's place in the entry; null: none found

    const FieldInfo* FieldAt(size_t at, std::string_view key) {
        if (at < fieldsAt.size() && fieldsAt[at] && SameText(fieldsAt[at]->name, key)) return fieldsAt[at];
        const FieldInfo* field = type->FindField(key);
        if (at >= fieldsAt.size()) fieldsAt.resize(at + 1);
        fieldsAt[at] = field;
        return field;
    }
};

/// A field read but not yet set. Kept small: a large scene holds several for every object.
struct PendingField {
    /// Set in `value` for a plain { "ref": id }, kept as the id's entry in its source's table (a
    /// scene holds thousands of these): the rest of `value` is the entry.
    static constexpr uint32_t kPlainReference = 1u << 31;
    static constexpr uint32_t kByIndex = 1u << 31;
    Component* component;  // its Type() names the field in faults
    const FieldInfo* field;
    uint32_t value;  // into Builder::values, whose texts, arrays and objects last the build
    // What the faults name the entry by: its id's entry in the source's table, or with kByIndex
    // set (an entry without an id) its place in the file.
    uint32_t entry;
};

/// The pending fields of one file follow each other: a run names the source of the fields from
/// `first` on.
struct SourceRun {
    size_t first;
    Source* source;
};

/// A parent set at the end of the file (a prefab's every entry, for its root rules).
struct PendingParent {
    SceneObject* child;
    uint32_t id;  // the child's entry in its source's ids, or IdTable::kNone
    int index;
    uint32_t parentName;  // in its source's waitedNames; IdTable::kNone: none given
};

/// Builds files in phases so references resolve whatever the order: every object and component
/// first (parents set per file), then every field.
class Builder {
public:
    Builder(World& world, Scene& staging, const std::string& contentDir)
        : world(world), staging(staging), contentDir(contentDir) {}

    /// A scene file from a document still being parsed: objects are built as they are parsed,
    /// the file's top keys checked once the parse is done. False on a parse fault (`why` holds it).
    bool BuildStreamedScene(SceneInput& input, JsonDocument& doc, const std::string& label, std::string& why);
    /// A prefab file on its own (an instance at run time, or a check); returns its root.
    SceneObject* BuildPrefab(const JsonValue& doc, const std::string& label);
    SceneObject* BuildPrefabByPath(const std::string& prefab);
    /// Sets every field read; true when the whole build is free of faults.
    bool Finish();

    std::vector<std::string> faults;

private:
    Source& NewSource(std::string label, std::string chain, std::string idPrefix);
    bool ReadTop(const JsonValue& doc, Source& src, const char* format, bool scene);
    void CheckSceneName(const JsonValue& doc, Source& src, const std::string& label);
    SceneObject* ReadPrefabDocument(const JsonValue& doc, Source& src, const std::string& stem);
    SceneObject* ReadObjects(const JsonValue& list, Source& src, bool prefab);
    class ObjectList;
    SceneObject* ReadObject(const JsonValue& obj, int index, Source& src, ObjectList& list);
    SceneObject* PlacePrefab(const JsonValue& value, std::string_view id, Source& outer, const JsonValue& obj,
                             int index);
    SceneObject* OverrideInstanceObject(const JsonValue& obj, int index, Source& src, std::string_view id,
                                        const JsonValue* components, const EntryKeys& keys);
    void ApplyKeys(const JsonValue& obj, int index, Source& src, SceneObject& object, bool instance,
                   const EntryKeys& keys);
    void ReadComponents(const JsonValue& list, SceneObject& object, bool overRoot, const EntryAt& at);
    void ReadComponent(const JsonValue& entry, size_t k, SceneObject& object, std::vector<Component*>* claimed,
                       const EntryAt& at);
    void SetParents(const std::vector<PendingParent>& parents, Source& src, SceneObject* prefabRoot);
    KnownType* FindType(std::string_view name);
    static uint32_t EntryOf(const EntryAt& at);
    static JsonValue Kept(const Source& src, const JsonValue& value);
    static bool IsPlainReference(const JsonValue& value);
    void Pend(Component* component, const FieldInfo* field, const JsonValue& value, Source& src, uint32_t entry);
    bool SetNow(Component& component, const FieldInfo& field, const JsonValue& value, Source& src);
    bool SetPending(const PendingField& f, Source& src, std::string& why);
    bool SetFrom(const PendingField& f, const JsonValue& value, Source& src, std::string& why);
    std::string CyclePath(const Source& src, SceneObject* child, SceneObject* parent) const;
    [[gnu::cold]] void Fault(const Source& src, const JsonValue* obj, int index, std::string_view field,
                             std::string_view why);
    // A component entry's faults, their texts made out of the way of the entries that have none.
    [[gnu::cold]] void ComponentFault(const EntryAt& at, size_t k, std::string_view why);
    [[gnu::cold]] void TypeFault(const EntryAt& at, std::string_view before, std::string_view name, std::string_view after);
    [[gnu::cold]] void FieldFault(const EntryAt& at, const TypeInfo& type, std::string_view key, std::string_view why,
                                  std::string_view whyName);
    [[gnu::cold]] void FaultAt(const Source& src, std::string_view id, int index, std::string_view field,
                               std::string_view why);
    [[gnu::cold]] void DuplicateIdFault(const Source& src, const JsonValue& obj, int index, std::string_view id);

    World& world;
    Scene& staging;
    const std::string& contentDir;
    std::deque<Source> sources;  // stable addresses: contexts point at their source
    std::vector<PendingField> fields;
    std::vector<JsonValue> values;  // of the pending fields but plain references
    std::vector<SourceRun> runs;
    std::string setNowWhy;  // a field set early that fails is read again at the end
    // Fields whose codec reads only nlohmann JSON get one scratch value per field: the same
    // field of ten thousand objects reuses its storage.
    std::unordered_map<const FieldInfo*, Json> scratch;
    std::vector<std::string> prefabStack;
    std::vector<std::shared_ptr<const JsonDocument>> documents;  // prefab text the pending fields point into
    std::vector<KnownType> recentTypes;                          // files repeat the same few types
};

void Builder::Fault(const Source& src, const JsonValue* obj, int index, std::string_view field,
                    std::string_view why) {
    FaultAt(src, EntryId(obj), index, field, why);
}

void Builder::ComponentFault(const EntryAt& at, size_t k, std::string_view why) {
    Fault(at.src, &at.obj, at.index, "components", "component " + std::to_string(k) + " " + std::string(why));
}

void Builder::TypeFault(const EntryAt& at, std::string_view before, std::string_view name, std::string_view after) {
    Fault(at.src, &at.obj, at.index, "type", std::string(before) + std::string(name) + std::string(after));
}

// "<Type>.<key>": <why><whyName>
void Builder::FieldFault(const EntryAt& at, const TypeInfo& type, std::string_view key, std::string_view why,
                         std::string_view whyName) {
    Fault(at.src, &at.obj, at.index, type.name + "." + std::string(key), std::string(why) + std::string(whyName));
}

void Builder::DuplicateIdFault(const Source& src, const JsonValue& obj, int index, std::string_view id) {
    Fault(src, &obj, index, "id", "duplicate id \"" + std::string(id) + "\"");
}

void Builder::FaultAt(const Source& src, std::string_view id, int index, std::string_view field,
                      std::string_view why) {
    std::string text = src.label + ": ";
    if (index >= 0) text += ObjectLabel(id, index) + ": ";
    if (!field.empty()) text += "field \"" + std::string(field) + "\": ";
    text += why;
    if (!src.chain.empty()) text += " (in " + src.chain + ")";
    faults.push_back(std::move(text));
}

Source& Builder::NewSource(std::string label, std::string chain, std::string idPrefix) {
    Source& src = sources.emplace_back();
    src.label = std::move(label);
    src.chain = std::move(chain);
    src.idPrefix = std::move(idPrefix);
    src.ctx.contentDir = contentDir;
    src.ctx.resolveObject = [ids = &src.ids](std::string_view id) -> SceneObject* { return ids->Find(id); };
    return src;
}

bool Builder::ReadTop(const JsonValue& doc, Source& src, const char* format, bool scene) {
    if (!doc.IsObject()) {
        Fault(src, nullptr, -1, "", "expected a JSON object with \"format\" and \"objects\"");
        return false;
    }
    const JsonValue* f = doc.Find("format");
    if (!f || !f->IsString() || f->String() != format) {
        std::string found = f && f->IsString() ? ", found \"" + std::string(f->String()) + "\"" : "";
        Fault(src, nullptr, -1, "format", "expected \"" + std::string(format) + "\"" + found);
        return false;
    }
    for (const JsonMember& m : doc.Members())
        if (m.key != "format" && m.key != "objects" && !(scene && m.key == "name"))
            Fault(src, nullptr, -1, m.key, "unknown key");
    const JsonValue* objects = doc.Find("objects");
    if (!objects || !objects->IsArray()) {
        Fault(src, nullptr, -1, "objects", "expected an array of objects");
        return false;
    }
    return true;
}

/// A file's list of entries, read one entry at a time as they come. A scene entry's parent is
/// set as the entry is read when the end could not tell the difference; the rest wait for it.
class Builder::ObjectList {
public:
    ObjectList(Builder& builder, Source& src, bool prefab, size_t expected)
        : builder(builder), src(src), prefab(prefab) {
        if (prefab) parents.reserve(expected);
        // Generated and hand-written ids alike are mostly short.
        constexpr size_t kIdBytes = 8;
        src.ids.Reserve(expected, expected * kIdBytes);
        // Room for a few fields an object, so a large file does not copy the pending list as it grows.
        builder.fields.reserve(builder.fields.size() + expected * 6);
    }
    void Add(const JsonValue& obj) {
        if (!obj.IsObject()) builder.Fault(src, nullptr, index, "", "expected a JSON object");
        else if (SceneObject* object = builder.ReadObject(obj, index, src, *this); index == 0) first = object;
        ++index;
    }
    /// `parentId` is what the entry `index` (id entry `id`) of `child` names, "" for none.
    void Parent(SceneObject& child, uint32_t id, int index, std::string_view parentId) {
        if (prefab) return Wait(child, id, index, parentId);
        if (parentId.empty() || ParentNow(child, parentId)) return;
        Wait(child, id, index, parentId);
        src.waitingChildren.insert(&child);
        if (SceneObject* parent = src.ids.Find(parentId)) src.waitedParents.insert(parent);
    }
    /// The first entry's object (a prefab's root), or nullptr.
    SceneObject* End() {
        builder.SetParents(parents, src, prefab ? first : nullptr);
        return first;
    }

private:
    // Early only when setting it at the end would come out the same: the parent exists, nothing
    // on its way up waits for a parent of its own (its place could still change), the child is
    // not on that way (a cycle, whose fault comes at the end), and no earlier child of it waits
    // (siblings keep the file's order).
    bool ParentNow(SceneObject& child, std::string_view parentId) {
        SceneObject* parent = ParentNamed(parentId);
        if (!parent || Holds(src.waitedParents, parent)) return false;
        for (const SceneObject* at = parent; at; at = at->Parent())
            if (at == &child || Holds(src.waitingChildren, at)) return false;
        child.GetTransform().SetParent(&parent->GetTransform(), false);
        return true;
    }
    // Siblings follow each other in a file, so the entry before most often named the same parent.
    // An id's object never changes once it has one.
    SceneObject* ParentNamed(std::string_view parentId) {
        if (lastParent != IdTable::kNone && SameText(src.ids.KeyAt(lastParent), parentId))
            return src.ids.ObjectAt(lastParent);
        const uint32_t entry = src.ids.Locate(parentId, IdTable::Hash(parentId));
        SceneObject* parent = src.ids.ObjectAt(entry);
        if (parent) lastParent = entry;
        return parent;
    }
    void Wait(SceneObject& child, uint32_t id, int index, std::string_view parentId) {
        uint32_t name = IdTable::kNone;
        if (!parentId.empty()) {
            bool added = false;
            name = src.waitedNames.Insert(parentId, IdTable::Hash(parentId), nullptr, added);
        }
        parents.push_back({&child, id, index, name});
    }

    Builder& builder;
    Source& src;
    const bool prefab;
    std::vector<PendingParent> parents;  // in the file's order
    SceneObject* first = nullptr;
    int index = 0;
    uint32_t lastParent = IdTable::kNone;  // the id entry of the last parent found
};

// Builds what reading the finished document top down would, in the same order, with the same
// faults in the same order: the top keys' faults go before those of the objects, and a file whose
// top is wrong keeps only those, as if no object had been read.
bool Builder::BuildStreamedScene(SceneInput& input, JsonDocument& doc, const std::string& label, std::string& why) {
    Source& src = NewSource(label, "", "");
    src.streamed = &doc;
    // The object count is unknown until the end: a guess from the text's size (a few hundred
    // bytes an entry) spares most of the lists' growing without an id index too big for the cache.
    constexpr size_t kBytesPerEntry = 256;
    constexpr size_t kMaxGuess = 65536;
    ObjectList list(*this, src, false, std::min(input.Bytes() / kBytesPerEntry, kMaxGuess));
    if (!input.Parse(doc, [&list](const JsonValue& obj) { list.Add(obj); }, why)) return false;
    list.End();
    src.streamed = nullptr;
    std::vector<std::string> objectFaults = std::move(faults);
    faults.clear();
    if (!ReadTop(doc.Root(), src, kSceneFormat, true)) {
        fields.clear();
        values.clear();
        runs.clear();
        return true;
    }
    CheckSceneName(doc.Root(), src, label);
    faults.insert(faults.end(), std::make_move_iterator(objectFaults.begin()),
                  std::make_move_iterator(objectFaults.end()));
    return true;
}

void Builder::CheckSceneName(const JsonValue& doc, Source& src, const std::string& label) {
    if (const JsonValue* name = doc.Find("name")) {
        std::string stem = fs::path(std::string(WithoutSuffix(label, kSceneSuffix))).filename().string();
        if (!name->IsString()) Fault(src, nullptr, -1, "name", "expected a text");
        else if (label.ends_with(kSceneSuffix) && name->String() != stem)
            Fault(src, nullptr, -1, "name",
                  "\"" + std::string(name->String()) + "\" does not match the file name \"" + stem + "\"");
    }
}

SceneObject* Builder::BuildPrefab(const JsonValue& doc, const std::string& label) {
    Source& src = NewSource(label, "", "");
    return ReadPrefabDocument(doc, src, std::string(WithoutSuffix(label, kPrefabSuffix)));
}

SceneObject* Builder::BuildPrefabByPath(const std::string& prefab) {
    std::string stem, why;
    if (!PrefabStem(prefab, stem, why)) {
        faults.push_back(why);
        return nullptr;
    }
    Source& src = NewSource(stem + std::string(kPrefabSuffix), "", "");
    auto doc = LoadDocument((fs::path(contentDir) / src.label).string(), why);
    if (!doc) {
        Fault(src, nullptr, -1, "", why);
        return nullptr;
    }
    documents.push_back(doc);
    return ReadPrefabDocument(doc->Root(), src, stem);
}

SceneObject* Builder::ReadPrefabDocument(const JsonValue& doc, Source& src, const std::string& stem) {
    if (!ReadTop(doc, src, kPrefabFormat, false)) return nullptr;
    const JsonValue& objects = *doc.Find("objects");
    if (objects.Size() == 0) {
        Fault(src, nullptr, -1, "objects", "a prefab needs at least one object, its root");
        return nullptr;
    }
    prefabStack.push_back(stem);
    SceneObject* root = ReadObjects(objects, src, true);
    prefabStack.pop_back();
    if (root && root->Name().empty()) root->SetName(fs::path(stem).filename().string());
    return root;
}

SceneObject* Builder::ReadObjects(const JsonValue& list, Source& src, bool prefab) {
    ObjectList reader(*this, src, prefab, list.Size());
    for (const JsonValue& obj : list.Items()) reader.Add(obj);
    return reader.End();
}

SceneObject* Builder::ReadObject(const JsonValue& obj, int index, Source& src, ObjectList& list) {
    std::string_view id;
    const JsonValue* prefab = nullptr;
    const JsonValue* name = nullptr;
    const JsonValue* parent = nullptr;
    const JsonValue* components = nullptr;
    EntryKeys keys;
    const std::span<const JsonMember> members = obj.Members();
    for (size_t i = 0; i < members.size(); ++i) {
        const JsonMember& m = members[i];
        const ObjectKey kind = ObjectKeyOf(m.key);
        switch (kind) {
        case ObjectKey::Id:
            if (!m.value.IsString() || m.value.String().empty())
                Fault(src, &obj, index, "id", "expected a non-empty text");
            else id = m.value.String();
            break;
        case ObjectKey::Prefab: prefab = &m.value; break;
        case ObjectKey::Name:
            name = &m.value;
            keys.Note(i, kind);
            break;
        case ObjectKey::Parent: parent = &m.value; break;
        case ObjectKey::Components: components = &m.value; break;
        case ObjectKey::Other: Fault(src, &obj, index, m.key, "unknown object key"); break;
        default: keys.Note(i, kind); break;  // read by ApplyKeys once the object exists
        }
    }

    if (id.find('/') != std::string_view::npos) return OverrideInstanceObject(obj, index, src, id, components, keys);

    const uint32_t idHash = id.empty() ? 0 : IdTable::Hash(id);
    // The object is made while its id's slot comes into cache (prefetching never faults).
    if (!id.empty()) __builtin_prefetch(src.ids.FirstSlot(idHash));
    SceneObject* object = nullptr;
    if (prefab) {
        object = PlacePrefab(*prefab, id, src, obj, index);
    } else {
        std::string_view given = name && name->IsString() ? name->String() : id;
        object = world.CreateStagedObject(staging, std::string(given));
    }
    uint32_t idEntry = IdTable::kNone;
    if (!id.empty()) {
        if (src.idPrefix.empty()) object->SetFileId(id);
        else object->SetFileId(src.idPrefix + std::string(id));
        bool added = false;
        idEntry = src.AddId(id, idHash, object, added);
        if (!added) DuplicateIdFault(src, obj, index, id);
    }
    ApplyKeys(obj, index, src, *object, prefab != nullptr, keys);

    std::string_view parentId;
    if (parent) {
        if (parent->IsString() && !parent->String().empty()) parentId = parent->String();
        else Fault(src, &obj, index, "parent", "expected an object id");
    }
    list.Parent(*object, idEntry, index, parentId);
    if (components) ReadComponents(*components, *object, prefab != nullptr, {src, obj, index, idEntry});
    return object;
}

// "<instance id>/<id in the prefab>": the keys and components go over that object of an
// instance placed earlier in this file, as they go over an instance's root.
SceneObject* Builder::OverrideInstanceObject(const JsonValue& obj, int index, Source& src, std::string_view id,
                                             const JsonValue* components, const EntryKeys& keys) {
    const uint32_t idEntry = src.ids.Locate(id, IdTable::Hash(id));
    SceneObject* object = src.ids.ObjectAt(idEntry);
    if (!object) {
        Fault(src, &obj, index, "id", "\"/\" cannot be part of an id: it separates prefab instances");
        return nullptr;
    }
    for (const char* key : {"prefab", "parent"})
        if (obj.Find(key)) Fault(src, &obj, index, key, "an entry over an instance's object cannot change its " + std::string(key));
    ApplyKeys(obj, index, src, *object, true, keys);
    if (components) ReadComponents(*components, *object, true, {src, obj, index, idEntry});
    return object;
}

SceneObject* Builder::PlacePrefab(const JsonValue& value, std::string_view id, Source& outer, const JsonValue& obj,
                                  int index) {
    auto placeholder = [&] { return world.CreateStagedObject(staging, std::string(id)); };
    if (!value.IsString()) {
        Fault(outer, &obj, index, "prefab", "expected a prefab path like \"prefabs/Name\"");
        return placeholder();
    }
    std::string stem, why;
    if (!PrefabStem(value.String(), stem, why)) {
        Fault(outer, &obj, index, "prefab", why);
        return placeholder();
    }
    if (std::find(prefabStack.begin(), prefabStack.end(), stem) != prefabStack.end()) {
        std::string path;
        for (const std::string& s : prefabStack) path += s + " → ";
        Fault(outer, &obj, index, "prefab", "prefab \"" + stem + "\" includes itself (" + path + stem + ")");
        return placeholder();
    }
    std::string rel = stem + std::string(kPrefabSuffix);
    std::string path = (fs::path(contentDir) / rel).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Fault(outer, &obj, index, "prefab", "no prefab file \"" + rel + "\"");
        return placeholder();
    }
    std::string ids(id);
    std::string where = id.empty() ? "#" + std::to_string(index) : "\"" + ids + "\"";
    std::string chain = "instance " + where + " of " + outer.label + (outer.chain.empty() ? "" : ", " + outer.chain);
    Source& inner = NewSource(rel, std::move(chain), id.empty() ? outer.idPrefix : outer.idPrefix + ids + "/");
    auto doc = LoadDocument(path, why);
    if (!doc) {
        Fault(inner, nullptr, -1, "", why);
        return placeholder();
    }
    documents.push_back(doc);
    SceneObject* root = ReadPrefabDocument(doc->Root(), inner, stem);
    if (!root) return placeholder();
    if (!id.empty())
        inner.ids.ForEach([&](std::string_view local, SceneObject* object) {
            bool added = false;
            const std::string qualified = ids + "/" + std::string(local);
            outer.AddId(qualified, IdTable::Hash(qualified), object, added);
        });
    return root;
}

void Builder::ApplyKeys(const JsonValue& obj, int index, Source& src, SceneObject& object, bool instance,
                        const EntryKeys& keys) {
    std::string why;
    const std::span<const JsonMember> members = obj.Members();
    for (size_t i = 0; i < keys.count; ++i) {
        const JsonMember& m = members[keys.later[i].member];
        const std::string_view key = m.key;
        const JsonValue& v = m.value;
        const ObjectKey kind = keys.later[i].kind;
        switch (kind) {
        case ObjectKey::Name:
        case ObjectKey::Tag:
            if (!v.IsString()) Fault(src, &obj, index, key, "expected a text");
            else if (kind == ObjectKey::Tag) object.SetTag(std::string(v.String()));
            else if (instance) object.SetName(std::string(v.String()));
            break;
        case ObjectKey::Layer:
            if (!v.IsInteger() || v.Integer() < 0 || v.Integer() > 31)
                Fault(src, &obj, index, key, "expected a whole number from 0 to 31");
            else object.SetLayer(static_cast<int>(v.Integer()));
            break;
        case ObjectKey::Active:
            if (!v.IsBool()) Fault(src, &obj, index, key, "expected true or false");
            else object.SetActive(v.Bool());
            break;
        case ObjectKey::Position:
        case ObjectKey::Rotation:
        case ObjectKey::Scale: {
            glm::vec3 value;
            if (!ReadFloats<3>(v, &value[0], why)) {
                Fault(src, &obj, index, key, why);
                break;
            }
            Transform& t = object.GetTransform();
            if (kind == ObjectKey::Position) t.SetLocalPosition(value);
            else if (kind == ObjectKey::Rotation) t.SetLocalEulerAngles(value);
            else t.SetLocalScale(value);
            break;
        }
        default: break;  // read with the entry's id
        }
    }
}

void Builder::ReadComponents(const JsonValue& list, SceneObject& object, bool overRoot, const EntryAt& at) {
    if (!list.IsArray()) {
        Fault(at.src, &at.obj, at.index, "components", "expected an array of components");
        return;
    }
    // Over a prefab root, each entry takes the first component of its type not yet taken.
    std::vector<Component*> claimed;
    size_t k = 0;
    for (const JsonValue& entry : list.Items())
        ReadComponent(entry, k++, object, overRoot ? &claimed : nullptr, at);
}

void Builder::ReadComponent(const JsonValue& entry, size_t k, SceneObject& object, std::vector<Component*>* claimed,
                            const EntryAt& at) {
    Source& src = at.src;
    if (!entry.IsObject()) return ComponentFault(at, k, "is not a JSON object");
    const JsonValue* typeValue = TypeValue(entry);
    if (!typeValue || !typeValue->IsString()) return ComponentFault(at, k, "needs \"type\", a registered class name");
    const std::string_view typeName = typeValue->String();
    KnownType* known = FindType(typeName);
    if (!known) return TypeFault(at, "unknown component type \"", typeName, "\"");
    const TypeInfo* type = known->type;
    if (known->objectsOwn) return TypeFault(at, "\"", type->name, "\" is not added as a component: use the object's own keys");

    Component* component = nullptr;
    if (claimed) {
        for (const auto& c : object.Components())
            if (c->Type() == type && std::find(claimed->begin(), claimed->end(), c.get()) == claimed->end()) {
                component = c.get();
                break;
            }
    }
    if (!component) {
        if (!type->create) return TypeFault(at, "\"", type->name, "\" cannot be created: it is abstract");
        component = TypeRegistry::AddTo(object, *type);
    }
    if (claimed) claimed->push_back(component);

    const std::span<const JsonMember> members = entry.Members();
    for (size_t slot = typeValue == &members.front().value ? 1 : 0; slot < members.size(); ++slot) {
        const JsonMember& m = members[slot];
        if (IsKey(m.key, "type")) continue;
        if (IsKey(m.key, "enabled")) {
            if (m.value.IsBool()) component->SetEnabled(m.value.Bool());
            else FieldFault(at, *type, m.key, "expected true or false", "");
            continue;
        }
        const FieldInfo* field = known->FieldAt(slot, m.key);
        if (!field) FieldFault(at, *type, m.key, "unknown field of ", type->name);
        else if (field->readOnly) FieldFault(at, *type, m.key, "is read-only", "");
        else if (!SetNow(*component, *field, m.value, src))
            Pend(component, field, m.value, src, EntryOf(at));
    }
}

// A field that reads its value alone is set while its entry is at hand (and in cache); the order
// of such fields among the others cannot show. One that fails waits with the rest, so its fault
// comes in its place when every field is set.
bool Builder::SetNow(Component& component, const FieldInfo& field, const JsonValue& value, Source& src) {
    if (!field.readsAlone) return false;
    return field.ReadParsed(&component, value, src.ctx, setNowWhy);
}

// A field's value as the pending list keeps it: copied out of an entry that is streaming past.
JsonValue Builder::Kept(const Source& src, const JsonValue& value) {
    if (src.streamed && (value.IsString() || value.IsArray() || value.IsObject())) return src.streamed->Keep(value);
    return value;
}

// { "ref": "id" } with nothing else and an id that is not empty.
bool Builder::IsPlainReference(const JsonValue& value) {
    if (!value.IsObject() || value.Size() != 1) return false;
    const JsonMember& only = value.Members()[0];
    return only.key == kReferenceKey && only.value.IsString() && !only.value.String().empty();
}

void Builder::Pend(Component* component, const FieldInfo* field, const JsonValue& value, Source& src,
                   uint32_t entry) {  // entry: what faults name the entry by
    if (runs.empty() || runs.back().source != &src) runs.push_back({fields.size(), &src});
    if (IsPlainReference(value)) {
        const std::string_view id = value.Members()[0].value.String();
        const uint32_t target = src.ids.Expect(id, IdTable::Hash(id));
        fields.push_back({component, field, target | PendingField::kPlainReference, entry});
        return;
    }
    values.push_back(Kept(src, value));
    fields.push_back({component, field, static_cast<uint32_t>(values.size() - 1), entry});
}

uint32_t Builder::EntryOf(const EntryAt& at) {
    return at.id != IdTable::kNone ? at.id : static_cast<uint32_t>(at.index) | PendingField::kByIndex;
}

// The few types a file uses are compared by name before the registry hashes the name. The
// pointer lasts until the next call.
KnownType* Builder::FindType(std::string_view name) {
    constexpr size_t kRecent = 8;
    for (KnownType& known : recentTypes)
        if (SameText(known.type->name, name)) return &known;
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type) return nullptr;
    if (recentTypes.size() == kRecent) recentTypes.erase(recentTypes.begin());
    const bool objectsOwn = type->isObjectType || type == TypeRegistry::Of<Transform>();
    recentTypes.push_back({type, objectsOwn, {}});
    return &recentTypes.back();
}

void Builder::SetParents(const std::vector<PendingParent>& parents, Source& src, SceneObject* prefabRoot) {
    for (const PendingParent& p : parents) {
        Transform& child = p.child->GetTransform();
        const std::string_view id = src.ids.KeyAt(p.id);
        const std::string_view parentId = src.waitedNames.KeyAt(p.parentName);
        if (parentId.empty()) {
            if (prefabRoot && p.child != prefabRoot) child.SetParent(&prefabRoot->GetTransform(), false);
            continue;
        }
        if (p.child == prefabRoot) {
            FaultAt(src, id, p.index, "parent", "the first object of a prefab is its root and has no parent");
            continue;
        }
        SceneObject* parentObject = src.ids.Find(parentId);
        if (!parentObject) {
            FaultAt(src, id, p.index, "parent", "no object \"" + std::string(parentId) + "\" in this file");
            continue;
        }
        Transform& parent = parentObject->GetTransform();
        if (parent.IsChildOf(&child)) {
            FaultAt(src, id, p.index, "parent", "parent cycle: " + CyclePath(src, p.child, parentObject));
            continue;
        }
        child.SetParent(&parent, false);
    }
}

std::string Builder::CyclePath(const Source& src, SceneObject* child, SceneObject* parent) const {
    auto name = [&](const SceneObject* o) {
        std::string_view id = o->FileId();
        if (id.starts_with(src.idPrefix)) id.remove_prefix(src.idPrefix.size());
        return "\"" + std::string(id.empty() ? std::string_view(o->Name()) : id) + "\"";
    };
    std::string path = name(child);
    for (const SceneObject* at = parent; at && at != child; at = at->Parent()) path += " → " + name(at);
    return path + " → " + name(child);
}

// A plain reference's target was found by the id table entry it kept; a reference field takes it
// as it is, any other field gets the value made again around the id.
bool Builder::SetPending(const PendingField& f, Source& src, std::string& why) {
    if (!(f.value & PendingField::kPlainReference)) return SetFrom(f, values[f.value], src, why);
    const uint32_t entry = f.value & ~PendingField::kPlainReference;
    const std::string_view id = src.ids.KeyAt(entry);
    if (f.field->setTarget) return f.field->setTarget(*f.field, f.component, src.ids.ObjectAt(entry), id, why);
    const JsonMember reference[] = {{kReferenceKey, JsonValue::OfText(id)}};
    return SetFrom(f, JsonValue::OfMembers(reference), src, why);
}

bool Builder::SetFrom(const PendingField& f, const JsonValue& value, Source& src, std::string& why) {
    void* target = static_cast<void*>(f.component);
    if (f.field->setParsed) return f.field->ReadParsed(target, value, src.ctx, why);
    Json& scratchValue = scratch[f.field];
    value.AssignTo(scratchValue);
    return f.field->set(target, scratchValue, src.ctx, why);
}

bool Builder::Finish() {
    std::string why;
    auto run = runs.begin();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (run + 1 != runs.end() && (run + 1)->first == i) ++run;
        const PendingField& f = fields[i];
        Source& src = *run->source;
        why.clear();
        if (SetPending(f, src, why)) continue;
        const bool byIndex = f.entry & PendingField::kByIndex;
        const uint32_t id = byIndex ? IdTable::kNone : f.entry;
        const int index = byIndex ? static_cast<int>(f.entry & ~PendingField::kByIndex) : 0;
        FaultAt(src, src.ids.KeyAt(id), index, f.component->Type()->name + "." + f.field->name, why);
    }
    fields.clear();
    values.clear();
    runs.clear();
    return faults.empty();
}

// Reads a scene file into `staging`; the faults found (none on success).
std::vector<std::string> BuildSceneInto(SceneInput& input, const std::string& label, const std::string& contentDir,
                                        World& world, Scene& staging) {
    JsonDocument doc;
    std::string why;
    Builder builder(world, staging, contentDir);
    const bool parsed = builder.BuildStreamedScene(input, doc, label, why);
    if (input.ReadFailed()) return {label + ": cannot be read"};
    if (!parsed) return {label + ": invalid JSON " + why};
    builder.Finish();
    return std::move(builder.faults);
}

// Reads `text` as one file into `staging`; the faults found (none on success).
std::vector<std::string> BuildInto(std::string text, const std::string& label, const std::string& contentDir,
                                   World& world, Scene& staging, FileKind kind) {
    if (kind == FileKind::Scene) {
        SceneInput input(std::move(text));
        return BuildSceneInto(input, label, contentDir, world, staging);
    }
    JsonDocument doc;
    std::string why;
    Builder builder(world, staging, contentDir);
    if (!ParseJson(std::move(text), doc, why)) return {label + ": " + why};
    builder.BuildPrefab(doc.Root(), label);
    builder.Finish();
    return std::move(builder.faults);
}

FileKind KindOf(const std::string& label) {
    return label.ends_with(kPrefabSuffix) ? FileKind::Prefab : FileKind::Scene;
}

bool BuildScene(SceneInput& input, const std::string& label, const std::string& contentDir, World& world,
                Scene& staging, std::string& error) {
    std::vector<std::string> faults = BuildSceneInto(input, label, contentDir, world, staging);
    if (faults.empty()) return true;
    world.ClearStaging(staging);
    error = faults.front();
    return false;
}
} // namespace

std::string SceneFile::Label(const std::string& path, const std::string& contentDir) {
    if (contentDir.empty()) return path;
    std::string base = contentDir;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    fs::path rel = fs::path(path).lexically_normal().lexically_relative(fs::path(base).lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return path;
    return rel.generic_string();
}

bool SceneFile::Build(const std::string& path, const std::string& contentDir, World& world, Scene& staging,
                      std::string& error) {
    std::string label = Label(path, contentDir);
    SceneInput input;
    if (!input.Open(path)) {
        error = label + ": cannot be read";
        return false;
    }
    return BuildScene(input, label, contentDir, world, staging, error);
}

bool SceneFile::BuildFromText(const std::string& text, const std::string& label, const std::string& contentDir,
                              World& world, Scene& staging, std::string& error) {
    SceneInput input(text);
    return BuildScene(input, label, contentDir, world, staging, error);
}

SceneObject* SceneFile::Instantiate(const std::string& prefab, const std::string& contentDir, World& world,
                                    SceneObject* parent, std::string& error) {
    std::unique_ptr<Scene> staging = world.NewStagingScene(prefab);
    Builder builder(world, *staging, contentDir);
    SceneObject* root = builder.BuildPrefabByPath(prefab);
    if (!builder.Finish() || !root) {
        error = builder.faults.empty() ? prefab + ": no root object" : builder.faults.front();
        world.ClearStaging(*staging);
        return nullptr;
    }
    world.AdoptStaged(*staging, nullptr, parent);
    return root;
}

std::vector<std::string> SceneFile::Check(const std::string& path, const std::string& contentDir) {
    std::string label = Label(path, contentDir);
    std::string text;
    if (!ReadWholeFile(path, text)) return {label + ": cannot be read"};
    return CheckText(std::move(text), label, contentDir);
}

std::vector<std::string> SceneFile::CheckText(std::string text, const std::string& label,
                                              const std::string& contentDir) {
    // The checker runs outside any game; components still need a World to be made in.
    std::unique_ptr<World> scratch;
    if (!World::CurrentOrNull()) scratch = std::make_unique<World>();
    World& world = World::Current();
    std::unique_ptr<Scene> staging = world.NewStagingScene(label);
    std::vector<std::string> faults = BuildInto(std::move(text), label, contentDir, world, *staging, KindOf(label));
    world.ClearStaging(*staging);
    return faults;
}

} // namespace locura
