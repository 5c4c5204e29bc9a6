#include "engine/core/JsonDocument.h"

#include "engine/core/JsonStructure.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>


namespace locura {
namespace {
constexpr int kMaxDepth = 256;
constexpr size_t kMinBlock = 4096;
constexpr size_t kLinearKeys = 16;
// Blocks for a streamed parse: the kept values are few, and one item fits many times over.
constexpr size_t kStreamBlock = 64 * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Bytes of the well-formed UTF-8 sequence at `s`, or 0.
size_t Utf8Length(const unsigned char* s, const unsigned char* end) {
    unsigned c = s[0];
    if (c < 0x80) return 1;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || static_cast<size_t>(end - s) < n) return 0;
    uint32_t cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return n;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct SpaceBytes {
    bool table[256] = {};
    constexpr SpaceBytes() {
        for (char c : {' ', '\n', '\r', '\t'}) table[static_cast<unsigned char>(c)] = true;
    }
};
constexpr SpaceBytes kSpace;

// Deeper than this the walk leaves the item to the exact parser, which counts to kMaxDepth.
constexpr int kWalkDepth = 64;
// An object with more keys goes to the exact parser, whose table keeps a huge one linear: up to
// here the walk compares a key with the others in place, as a small object's are.
constexpr size_t kWalkKeys = 64;

// Which bytes of a 64-byte block a text cannot simply run over (the closing quote, escapes,
// control characters and the start of a multi-byte sequence, checked as UTF-8), one bit a byte:
// found once per block, so each of a scene's many short texts costs a shift and a count instead
// of a loop (JsonStructure::TextStops). Spaces stay with the table: a scene has at most one in a row, and a mask for them
// cost more.
constexpr size_t kBlock = 64;


// Keys of one scene entry mostly differ in length or first letter: no call to compare bytes.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

std::string Describe(char c) {
    if (c > 0x20 && c < 0x7F) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned char>(c));
    return buf;
}
} // namespace

/// The children of the arrays and objects being parsed, on one shared stack: a plain array
/// whose size is a field, since a scene pushes a quarter of a million of them.
template <class T>
struct Pile {
    std::unique_ptr<T[]> data;
    size_t size = 0;
    size_t capacity = 0;

    [[gnu::always_inline]] void Push(const T& v) {
        if (size == capacity) Grow();
        data[size++] = v;
    }
    [[gnu::noinline]] void Grow() {
        capacity = std::max<size_t>(64, capacity * 2);
        auto larger = std::make_unique<T[]>(capacity);
        std::copy(data.get(), data.get() + size, larger.get());
        data = std::move(larger);
    }
    T* Begin() const { return data.get(); }
};

/// Keys of one large object: slots hold a member's index + 1 (0 is empty) beside its key's hash,
/// in a power-of-two table probed linearly.
struct KeyTable {
    std::vector<uint64_t> slots;

    /// False when an equal key is already in; otherwise records member `index` under `key`.
    bool Insert(const JsonMember* members, size_t base, std::string_view key, size_t index) {
        // 32 bits of the key's hash: the upper half of a 64-bit size_t, all of a 32-bit one
        // (32-bit phones, the browser), where shifting it by 32 is undefined.
        const uint64_t full = std::hash<std::string_view>{}(key);
        const uint64_t hash = (sizeof(size_t) > 4 ? full >> 32 : full) & 0xFFFFFFFFu;
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = slots[at];
            if (slot == 0) {
                slots[at] = hash << 32 | (index - base + 1);
                return true;
            }
            if (slot >> 32 == hash && members[base + (slot & 0xFFFFFFFF) - 1].key == key) return false;
        }
    }
};

/// Recursive descent over the text; arrays and objects gather their children on shared stacks
/// and move them into the document's blocks once complete, so each lands in one piece.
class JsonParser {
public:
    using ItemFn = std::function<void(const JsonValue&)>;

    // Kept blocks about the size of the text when everything is kept: a scene's values take
    // roughly as much room again.
    JsonParser(JsonDocument& doc, std::string_view streamKey, const ItemFn* onItem)
        : doc(doc), p(doc.text.data()), begin(p), end(p + doc.text.size()), streamKey(streamKey), onItem(onItem),
          keptBlock(onItem ? kStreamBlock : std::max(kMinBlock, doc.text.size())), structure(StructurePath(doc)) {}

    // Reading through `read` into a sliding window of `window` bytes.
    JsonParser(JsonDocument& doc, std::string_view streamKey, const ItemFn* onItem, const JsonDocument::Reader& read,
               size_t window)
        : doc(doc), streamKey(streamKey), onItem(onItem), keptBlock(kStreamBlock), structure(StructurePath(doc)),
          read(&read),
          capacity(std::max<size_t>(window, 16)), buffer(std::make_unique_for_overwrite<char[]>(capacity)) {
        p = begin = end = buffer.get();
        more = true;
        Fill();
    }

    bool Run(std::string& error) {
        bool ok = false;
        for (;;) {
            p = begin;
            if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
            // Outside a streamed array the document is walked whole or parsed whole: its texts
            // then live as long as the text itself.
            ok = !onItem && !read && WalkWhole();
            if (!ok) ok = Value(doc.root, 0);
            // A root number that ends at the window's edge may run on past it: read it again
            // whole rather than take its rest for bytes after the document.
            const bool cut = ok && p == end && more && !sliding;
            if (ok && !cut) {
                SkipSpaceReadingOn();
                if (p != end) ok = FailUnexpected(p, " after the end of the document");
            }
            if (!cut && (ok || !more || sliding)) break;
            // The document's head runs past the window before any item went out: start again
            // with a larger one.
            doc.Reset();
            items.size = 0;
            members.size = 0;
            Grow();
            Fill();
        }
        if (!ok) error = why;
        return ok;
    }

private:
    // The hot steps are inlined into the recursion: a scene is mostly short keys and numbers,
    // where a call costs as much as the work.
    [[gnu::always_inline]] void SkipSpace() {
        while (p < end && kSpace.table[static_cast<unsigned char>(*p)]) ++p;
    }
    // To the next byte a text cannot run over (or the end).
    [[gnu::always_inline]] void SkipPlain() {
        for (;;) {
            const size_t at = Offset();
            if (at < kBlock) {
                if (const uint64_t rest = special >> at) {
                    p += std::countr_zero(rest);
                    return;
                }
                p = block + kBlock;
            }
            Scan();
        }
    }

    // Where p is in the block `special` describes; kBlock or more when it is outside.
    size_t Offset() const { return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(block); }

    // The mask of the block from p. Near the end the rest is copied into a local block and every
    // byte past the end counts as special, so the search stops there without reading past the
    // text (the whole text has only its NUL after the end, the window nothing).
    [[gnu::noinline]] void Scan() {
        block = p;
        const size_t left = static_cast<size_t>(end - p);
        if (left >= kBlock) {
            special = JsonStructure::TextStops(p);
            return;
        }
        char tail[kBlock] = {};
        std::memcpy(tail, p, left);
        special = JsonStructure::TextStops(tail) | ~uint64_t(0) << left;  // left < 64
    }

    // The text under the mask moved or its end did: the next search finds a new one.
    void Forget() {
        block = nullptr;
        walkBlock = nullptr;
    }

    // The faults, out of line: the hot steps then build no message text and need no frame for it.
    [[gnu::noinline, gnu::cold]] bool Fail(const char* at, const char* reason) { return Fail(at, std::string(reason)); }
    [[gnu::noinline, gnu::cold]] bool FailUnexpected(const char* at, const char* then) {
        return Fail(at, "unexpected " + Describe(*at) + then);
    }
    [[gnu::noinline, gnu::cold]] bool FailTooDeep() {
        return Fail(p, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    [[gnu::noinline, gnu::cold]] bool FailDuplicate(const char* at, std::string_view key) {
        return Fail(at, "duplicate key \"" + std::string(key) + "\"");
    }

    [[gnu::noinline, gnu::cold]] bool Fail(const char* at, const std::string& reason) {
        const long line = 1 + droppedLines + std::count(begin, at, '\n');
        const char* lineStart = at;
        while (lineStart > begin && lineStart[-1] != '\n') --lineStart;
        const size_t column = static_cast<size_t>(at - lineStart) + 1 + (lineStart == begin ? droppedColumn : 0);
        why = "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
        return false;
    }

    // The sliding window. Without a reader `more` is false and none of this runs.

    // Reads until the window is full or the input ends.
    void Fill() {
        char* const limit = buffer.get() + capacity;
        char* at = const_cast<char*>(end);
        while (more && at < limit) {
            const size_t n = (*read)(at, static_cast<size_t>(limit - at));
            if (n == 0) more = false;
            at += std::min(n, static_cast<size_t>(limit - at));
        }
        end = at;
        Forget();
    }

    // Drops the bytes before `from` (counting their lines, for the faults' places) and moves the
    // rest to the front. Nothing may point into the window before `from` or, since it moves,
    // hold a pointer into it at all except `p`.
    void Slide(const char* from) {
        sliding = true;
        const char* lastLine = nullptr;  // just past the last newline dropped
        for (const char* at = begin; at < from; ++at) {
            at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(from - at)));
            if (!at) break;
            ++droppedLines;
            lastLine = at + 1;
        }
        if (lastLine) droppedColumn = static_cast<size_t>(from - lastLine);
        else droppedColumn += static_cast<size_t>(from - begin);
        const size_t rest = static_cast<size_t>(end - from);
        const size_t at = static_cast<size_t>(p - from);
        std::memmove(buffer.get(), from, rest);
        p = buffer.get() + at;
        end = buffer.get() + rest;
        Forget();
    }

    void Grow() {
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), begin, static_cast<size_t>(end - begin));
        p = larger.get() + (p - begin);
        end = larger.get() + (end - begin);
        begin = larger.get();
        buffer = std::move(larger);
        capacity *= 2;
        Forget();
    }

    // Keeps what follows `p`, reads on, and grows the window when that fills it.
    void ReadOn() {
        Slide(p);
        if (end == begin + capacity) Grow();
        Fill();
    }

    // Before an item: a quarter of the window ahead, so an item seldom needs a second parse.
    void KeepAhead() {
        if (more && static_cast<size_t>(end - p) < capacity / 4) ReadOn();
    }

    void SkipSpaceReadingOn() {
        for (;;) {
            SkipSpace();
            if (p < end || !more) return;
            ReadOn();
        }
    }

    void ReadTheRest() {
        while (more) ReadOn();
    }

    // Texts outside the streamed items outlive the window: copied where the document keeps them.
    std::string_view Held(std::string_view s) { return read && !inItem ? doc.KeepText(s) : s; }

    // The block walk. JsonStructure's bits say where each token is; the walk goes from token to
    // token without recursion and builds the same values, in the same blocks and order, as the
    // exact parser below. A text the masks cannot vouch for is read in place by the exact
    // parser's own text reader, and the masks start again after it. It reports no fault: at
    // anything it does not take (a faulty text, a number outside the short form, a key that may
    // be repeated, deep nesting, the text's or window's end, any byte out of place) it gives up,
    // and the caller hands the same bytes to the exact parser, which gives the tree or the fault.
    // It runs only where texts need no copy: on a whole text, or on a streamed item.

    static JsonStructure::Path StructurePath(const JsonDocument& doc) {
        return doc.walk == JsonWalk::PortableBlocks ? JsonStructure::Path::Portable : JsonStructure::Path::Vector;
    }

    // The value at p walked, p then just past it; false when the exact parser must read it (the
    // caller puts p back).
    bool Walk(JsonValue& out, int depth) {
        if (doc.walk == JsonWalk::Exact || p >= end) return false;
        StartWalk();
        if (WalkTokens(out, depth)) {
            p = walked;
            return true;
        }
        // The exact parser may cross what the bits stopped at: they are found again after it.
        walkBlock = nullptr;
        return false;
    }

    // The whole document walked from p, or nothing kept of the attempt.
    bool WalkWhole() {
        const char* const start = p;
        const JsonDocument::Arena::Mark mark = doc.kept.Where();
        if (Walk(doc.root, 0)) return true;
        items.size = 0;
        members.size = 0;
        doc.kept.Rewind(mark);
        doc.root = JsonValue();
        p = start;
        return false;
    }

    // Between a walk's items there are only spaces and a comma: the block the last one ended in
    // still holds, from p on. Anywhere else a new walk starts at p, outside any text.
    void StartWalk() {
        if (walkBlock && static_cast<size_t>(p - walkBlock) < kBlock) {
            structure.tokens &= ~uint64_t(0) << (p - walkBlock);
            return;
        }
        walkBlock = p;
        structure.Start();
        structure.tokens = structure.Find(walkBlock, std::min(kBlock, static_cast<size_t>(end - walkBlock)));
    }

    // Whether the bits go on past the block at `at`.
    bool MoreTokens(const char* at) const { return !structure.stopped && static_cast<size_t>(end - at) > kBlock; }
    [[gnu::noinline]] uint64_t TokensAt(const char* at) {
        return structure.Find(at, std::min(kBlock, static_cast<size_t>(end - at)));
    }

    // A text the masks cannot vouch for (an escape, a control byte, a byte from 0x80 on), read
    // from its opening quote by the exact parser's text reader, which validates and decodes it:
    // just past its closing quote, or nullptr when it is faulty (the exact parser then says why).
    [[gnu::noinline]] const char* TextAlone(const char* open, std::string_view& out) {
        p = open;
        return String(out) ? p : nullptr;
    }

    // Just past the literal `word` at `at` (set in `v`, as the exact parser sets its fresh value), or nullptr.
    const char* WalkLiteral(const char* at, std::string_view word, JsonValue::Kind kind, bool value, JsonValue& v) const {
        if (!IsWord(at, word)) return nullptr;
        v = JsonValue();
        v.kind = kind;
        v.boolean = value;
        return at + word.size();
    }

    // Plain fields, so that the walk's stack of them costs nothing to set up.
    struct WalkLevel {
        const char* key;  // an object's member being read
        size_t keySize;
        uint64_t seen;    // an object's key bits (KeyBit)
        uint32_t base;    // where its children start on their pile
        bool object;
    };

    bool WalkTokens(JsonValue& out, int depth) {
        static constexpr char kNoToken = '\0';  // what the walk finds where the bits end: refused everywhere
        const char* block = walkBlock;
        uint64_t tokens = structure.tokens;
        const auto next = [&]() __attribute__((always_inline)) -> const char* {
            while (tokens == 0) {
                if (!MoreTokens(block)) return &kNoToken;
                block += kBlock;
                tokens = TokensAt(block);
            }
            const char* at = block + std::countr_zero(tokens);
            tokens &= tokens - 1;
            return at;
        };
        // Past a scalar's own bytes, which are tokens too.
        const auto skipTo = [&](const char* after) __attribute__((always_inline)) {
            while (static_cast<size_t>(after - block) >= kBlock) {
                if (!MoreTokens(block)) {
                    tokens = 0;
                    return;
                }
                block += kBlock;
                tokens = TokensAt(block);
            }
            tokens &= ~uint64_t(0) << (after - block);
        };
        // After a text read alone, from just past its closing quote: outside any text again.
        const auto restartAfter = [&](const char* from) __attribute__((always_inline)) {
            block = from;
            structure.Start();
            tokens = TokensAt(block);
        };

        WalkLevel levels[kWalkDepth];
        int top = -1;  // the innermost open array or object
        JsonValue v;
        const char* valueEnd = nullptr;
        std::string_view key;
        std::string_view alone;  // a text read by the exact reader; its address taken, it stays apart
        const char* at = next();

    value:
        if (*at == '"') goto text;
        if (IsDigit(*at) || *at == '-') goto number;
        switch (*at) {
        case '{':
        case '[': {
            if (++top + depth >= kWalkDepth) return false;
            const bool object = *at == '{';
            levels[top] = {nullptr, 0, 0, static_cast<uint32_t>(object ? members.size : items.size), object};
            at = next();
            if (*at == (object ? '}' : ']')) goto close;
            if (object) goto key;
            goto value;
        }
        case 't': valueEnd = WalkLiteral(at, "true", JsonValue::Kind::Bool, true, v); break;
        case 'f': valueEnd = WalkLiteral(at, "false", JsonValue::Kind::Bool, false, v); break;
        case 'n': valueEnd = WalkLiteral(at, "null", JsonValue::Kind::Null, false, v); break;
        default: return false;
        }
        if (!valueEnd) return false;
        skipTo(valueEnd);
        goto stored;

    text: {
        const char* closing = next();
        if (*closing != '"') [[unlikely]]
            goto textAlone;
        v = JsonValue::OfText({at + 1, static_cast<size_t>(closing - at - 1)});
        valueEnd = closing + 1;
        goto stored;
    }

    number:
        v = JsonValue();  // each value as the exact parser's fresh one, to the last byte
        valueEnd = ShortNumber(at, v);
        if (!valueEnd) return false;
        skipTo(valueEnd);
        goto stored;

    key:
        if (*at != '"') return false;
        {
            const char* closing = next();
            if (*closing != '"') [[unlikely]]
                goto keyAlone;
            key = {at + 1, static_cast<size_t>(closing - at - 1)};
        }
    keyRead:
        {
            WalkLevel& level = levels[top];
            // The count is asked only when the key's bit is taken: at most 64 keys find theirs free,
            // so an object the walk keeps stays under 2 * kWalkKeys members.
            const uint64_t bit = KeyBit(key);
            if (level.seen & bit) [[unlikely]] {
                if (members.size - level.base >= kWalkKeys || !KeyNotAmong(level.base, key)) return false;
            }
            level.seen |= bit;
            level.key = key.data();
            level.keySize = key.size();
        }
        at = next();
        if (*at != ':') return false;
        at = next();
        goto value;

    stored:
        if (top < 0) {
            out = v;
            walked = valueEnd;
            walkBlock = block;
            structure.tokens = tokens;
            return true;
        }
        {
            const WalkLevel& level = levels[top];
            if (level.object) members.Push({{level.key, level.keySize}, v});
            else items.Push(v);
            at = next();
            if (*at == ',') {
                at = next();
                if (level.object) goto key;
                goto value;
            }
        }

    close:
        {
            const WalkLevel& level = levels[top];
            if (*at != (level.object ? '}' : ']')) return false;
            if (level.object) FinishObject(v, level.base);
            else FinishArray(v, level.base);
            --top;
            valueEnd = at + 1;
            goto stored;
        }

    textAlone:
        valueEnd = TextAlone(at, alone);
        if (!valueEnd) return false;
        restartAfter(valueEnd);
        v = JsonValue::OfText(alone);
        goto stored;

    keyAlone: {
        const char* const after = TextAlone(at, alone);
        if (!after) return false;
        restartAfter(after);
        key = alone;
        goto keyRead;
    }
    }

    // Only a dispatch, so that it needs no frame of its own: each kind is a tail call, and the
    // quarter of a million values a scene holds do not each save and restore registers.
    bool Value(JsonValue& out, int depth) {
        SkipSpace();
        if (p == end) return FailAtTheEnd();
        switch (*p) {
        case '{': return Object(out, depth + 1);
        case '[': return Array(out, depth + 1);
        case '"': return StringValue(out);
        case 't': return Literal("true", out, JsonValue::Kind::Bool, true);
        case 'f': return Literal("false", out, JsonValue::Kind::Bool, false);
        case 'n': return Literal("null", out, JsonValue::Kind::Null, false);
        case '-':
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            return Number(out);
        default: return FailNotAValue();
        }
    }

    [[gnu::noinline, gnu::cold]] bool FailAtTheEnd() { return Fail(p, "unexpected end of the document"); }
    [[gnu::noinline, gnu::cold]] bool FailNotAValue() { return FailUnexpected(p, "; expected a value"); }

    [[gnu::noinline]] bool StringValue(JsonValue& out) {
        std::string_view s;
        if (!String(s)) return false;
        s = Held(s);
        out.kind = JsonValue::Kind::String;
        out.text = s.data();
        out.size = static_cast<uint32_t>(s.size());
        return true;
    }

    bool IsWord(const char* at, std::string_view word) const {
        return static_cast<size_t>(end - at) >= word.size() && std::string_view(at, word.size()) == word;
    }

    [[gnu::noinline]] bool Literal(std::string_view word, JsonValue& out, JsonValue::Kind kind, bool value) {
        if (!IsWord(p, word)) return Fail(p, "invalid literal; expected a value");
        p += word.size();
        out.kind = kind;
        out.boolean = value;
        return true;
    }

    // A scene's numbers are short: a few digits, maybe a fraction, no exponent. Read here through
    // a local pointer with no fault to report; anything else (a leading zero before more digits,
    // an exponent, more than 15 digits, a fault) goes the whole way below.
    [[gnu::noinline]] bool Number(JsonValue& out) {
        if (const char* after = ShortNumber(p, out)) {
            p = after;
            return true;
        }
        return FullNumber(out);
    }

    // Just past the short number at `from` (set in `out`), or nullptr when it is not one.
    [[gnu::always_inline]] const char* ShortNumber(const char* from, JsonValue& out) const {
        const bool negative = *from == '-';
        const char* const first = from + negative;
        const char* at = first;
        uint64_t digits = 0;
        while (at < end && IsDigit(*at)) digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
        const size_t whole = static_cast<size_t>(at - first);
        if (whole == 0 || whole > 15 || (whole > 1 && *first == '0')) return nullptr;
        if (at == end || (*at != '.' && *at != 'e' && *at != 'E')) {
            out.kind = JsonValue::Kind::Integer;
            out.integer = negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits);
            return at;
        }
        if (*at != '.') return nullptr;
        const char* const point = ++at;
        while (at < end && IsDigit(*at)) digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
        const size_t fraction = static_cast<size_t>(at - point);
        // Both the digits and the power of ten exact doubles: one division rounds correctly.
        if (fraction == 0 || whole + fraction > 15 || (at < end && (*at == 'e' || *at == 'E'))) return nullptr;
        const double d = static_cast<double>(digits) / kPowersOfTen[fraction];
        out.kind = JsonValue::Kind::Float;
        out.number = negative ? -d : d;
        return at;
    }

    bool FullNumber(JsonValue& out) {
        const char* start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        if (p == end || !IsDigit(*p)) return Fail(start, "invalid number");
        // Digits gathered as they are checked, so the common short number needs no second pass.
        uint64_t digits = 0;
        int count = 0;
        auto take = [&] {
            if (count < 19) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            if (digits != 0 || count != 0) ++count;
            ++p;
        };
        if (*p == '0') ++p;
        else
            while (p < end && IsDigit(*p)) take();
        int fraction = 0;
        bool isFloat = false;
        if (p < end && *p == '.') {
            isFloat = true;
            ++p;
            if (p == end || !IsDigit(*p)) return Fail(start, "invalid number");
            while (p < end && IsDigit(*p)) {
                take();
                ++fraction;
            }
        }
        bool exponent = false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            isFloat = exponent = true;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !IsDigit(*p)) return Fail(start, "invalid number");
            while (p < end && IsDigit(*p)) ++p;
        }
        if (!isFloat && count <= 18) {
            out.kind = JsonValue::Kind::Integer;
            out.integer = negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits);
            return true;
        }
        // Exact when both the digits and the power of ten are exact doubles: one division then
        // rounds correctly, as the full conversion would.
        if (isFloat && !exponent && count <= 15 && fraction <= 22) {
            double d = static_cast<double>(digits) / kPowersOfTen[fraction];
            out.kind = JsonValue::Kind::Float;
            out.number = negative ? -d : d;
            return true;
        }
        return SlowNumber(start, isFloat, out);
    }

    bool SlowNumber(const char* start, bool isFloat, JsonValue& out) {
        if (!isFloat) {
            int64_t v = 0;
            auto r = std::from_chars(start, p, v);
            if (r.ec == std::errc() && r.ptr == p) {
                out.kind = JsonValue::Kind::Integer;
                out.integer = v;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(start, p, d);
        if (r.ec != std::errc() || r.ptr != p) return Fail(start, "number out of range");
        out.kind = JsonValue::Kind::Float;
        out.number = d;
        return true;
    }

    [[gnu::always_inline]] bool String(std::string_view& out) {
        const char* open = p++;
        const char* start = p;
        while (p < end) {
            SkipPlain();
            if (p == end) break;
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<size_t>(p - start));
                ++p;
                return true;
            }
            if (c == '\\') return EscapedString(open, start, out);
            if (!Plain(c)) return false;
        }
        return Fail(open, "text without its closing quote");
    }

    // One character of a text other than a quote or backslash; advances past it.
    bool Plain(unsigned char c) {
        if (c < 0x20) return Fail(p, "control character in a text (write it as an escape)");
        if (c < 0x80) {
            ++p;
            return true;
        }
        size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end));
        if (n == 0) return Fail(p, "invalid UTF-8 in a text");
        p += n;
        return true;
    }

    // The rare text with escapes: decoded into the document's blocks.
    bool EscapedString(const char* open, const char* start, std::string_view& out) {
        std::string decoded(start, static_cast<size_t>(p - start));
        while (p < end) {
            const char* at = p;
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                // In a window's item it dies with the item, as its plain texts do.
                char* copy = read && inItem ? doc.scratch.Allocate(decoded.size(), kStreamBlock)
                                            : doc.kept.Allocate(decoded.size(), keptBlock);
                std::memcpy(copy, decoded.data(), decoded.size());
                out = std::string_view(copy, decoded.size());
                return true;
            }
            if (c != '\\') {
                if (!Plain(c)) return false;
                decoded.append(at, static_cast<size_t>(p - at));
                continue;
            }
            if (++p == end) break;
            char e = *p++;
            switch (e) {
            case '"': decoded += '"'; break;
            case '\\': decoded += '\\'; break;
            case '/': decoded += '/'; break;
            case 'b': decoded += '\b'; break;
            case 'f': decoded += '\f'; break;
            case 'n': decoded += '\n'; break;
            case 'r': decoded += '\r'; break;
            case 't': decoded += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(at, cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return Fail(at, "unpaired surrogate in \\u escape");
                    p += 2;
                    if (!Hex4(at, low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return Fail(at, "unpaired surrogate in \\u escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail(at, "unpaired surrogate in \\u escape");
                }
                AppendUtf8(decoded, cp);
                break;
            }
            default: return Fail(at, "invalid escape \\" + std::string(1, e));
            }
        }
        return Fail(open, "text without its closing quote");
    }

    bool Hex4(const char* at, uint32_t& cp) {
        if (end - p < 4) return Fail(at, "\\u needs four hexadecimal digits");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            int h = HexValue(p[i]);
            if (h < 0) return Fail(at, "\\u needs four hexadecimal digits");
            cp = cp * 16 + static_cast<uint32_t>(h);
        }
        p += 4;
        return true;
    }

    char* Containers(size_t bytes) {
        return inItem ? doc.scratch.Allocate(bytes, kStreamBlock) : doc.kept.Allocate(bytes, keptBlock);
    }

    // The root's streamed array: each item goes to onItem, then its containers' room is reused.
    // Read through a window, an item cut by the window's end is parsed again once more is read;
    // between items nothing points into the window, so it slides there.
    bool StreamedArray(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return FailTooDeep();
        ++p;
        sliding = true;
        SkipSpaceReadingOn();
        if (p < end && *p == ']') {
            ++p;
        } else {
            const JsonDocument::Arena::Mark mark = doc.scratch.Where();
            for (;;) {
                KeepAhead();
                JsonValue v;
                if (!StreamedItem(v, depth, mark)) return false;
                (*onItem)(v);
                doc.scratch.Rewind(mark);
                SkipSpaceReadingOn();
                if (p == end) return Fail(p, "unexpected end of the document; expected ',' or ']'");
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p++ == ']') break;
                return FailUnexpected(p - 1, "; expected ',' or ']'");
            }
        }
        // What follows is the root's few last keys: read whole, so nothing after here slides.
        ReadTheRest();
        out.kind = JsonValue::Kind::Array;
        out.size = 0;
        out.items = nullptr;
        return true;
    }

    // One item, parsed again with more of the text while it fails or ends at the window's edge
    // (where a number may be cut short) and more is to come.
    bool StreamedItem(JsonValue& v, int depth, JsonDocument::Arena::Mark mark) {
        const size_t itemsBase = items.size;
        const size_t membersBase = members.size;
        const char* start = p;
        for (;;) {
            inItem = true;
            // A text with escapes the walk decoded lands here when the whole text is streamed.
            const JsonDocument::Arena::Mark keptMark = doc.kept.Where();
            bool ok = Walk(v, depth);
            if (!ok) {
                // Something the walk leaves alone: the exact parser reads the item from its start.
                items.size = itemsBase;
                members.size = membersBase;
                doc.scratch.Rewind(mark);
                doc.kept.Rewind(keptMark);
                v = JsonValue();
                p = start;
                ok = Value(v, depth);
            }
            inItem = false;
            if (!more || (ok && p < end)) return ok;
            items.size = itemsBase;
            members.size = membersBase;
            doc.scratch.Rewind(mark);
            v = JsonValue();
            p = start;
            ReadOn();
            start = p;
        }
    }

    bool MemberValue(JsonMember& m, int depth) {
        if (depth == 1 && onItem && m.key == streamKey) {
            SkipSpace();
            if (p < end && *p == '[') return StreamedArray(m.value, depth + 1);
        }
        return Value(m.value, depth);
    }

    bool Array(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return FailTooDeep();
        ++p;
        const size_t base = items.size;
        SkipSpace();
        if (p < end && *p == ']') {
            ++p;
        } else {
            for (;;) {
                JsonValue v;
                if (!Value(v, depth)) return false;
                items.Push(v);
                SkipSpace();
                if (p == end) return Fail(p, "unexpected end of the document; expected ',' or ']'");
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p++ == ']') break;
                return FailUnexpected(p - 1, "; expected ',' or ']'");
            }
        }
        FinishArray(out, base);
        return true;
    }

    // The items from `base` on moved into one block of their own.
    void FinishArray(JsonValue& out, size_t base) {
        const size_t n = items.size - base;
        auto* block = reinterpret_cast<JsonValue*>(Containers(n * sizeof(JsonValue)));
        const JsonValue* from = items.Begin() + base;
#pragma GCC unroll 1
        for (size_t i = 0; i < n; ++i) block[i] = from[i];
        items.size = base;
        out.kind = JsonValue::Kind::Array;
        out.size = static_cast<uint32_t>(n);
        out.items = block;
    }

    // False when `key` is already a member of the object whose members start at `base`. Small
    // objects (every scene entry) compare in place, and only when a bit for the key's length and
    // first letter is already among `seen`'s, which a scene entry's keys seldom share; from
    // kLinearKeys members on, an open-addressing table of member indices keeps a huge object linear.
    [[gnu::always_inline]] bool NewKey(size_t base, KeyTable& keys, uint64_t& seen, std::string_view key) {
        const size_t count = members.size - base;
        const JsonMember* const all = members.Begin();
        if (count < kLinearKeys) return NewSmallObjectKey(base, seen, key);
        if (keys.slots.size() < count * 2) {
            keys.slots.assign(std::max<size_t>(64, keys.slots.size() * 4), 0);
            for (size_t i = base; i < members.size; ++i) keys.Insert(all, base, all[i].key, i);
        }
        return keys.Insert(all, base, key, members.size);
    }

    [[gnu::always_inline]] bool NewSmallObjectKey(size_t base, uint64_t& seen, std::string_view key) {
        const uint64_t bit = KeyBit(key);
        const bool maybe = (seen & bit) != 0;
        seen |= bit;
        return !maybe || KeyNotAmong(base, key);
    }

    // One of 64 bits for a key's length and first letter.
    [[gnu::always_inline]] static uint64_t KeyBit(std::string_view key) {
        const unsigned letter = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
        return uint64_t(1) << ((key.size() * 7 + letter) & 63);
    }

    // Whether no member from `base` on has the key `key`.
    [[gnu::always_inline]] bool KeyNotAmong(size_t base, std::string_view key) const {
        const JsonMember* const all = members.Begin();
        for (const JsonMember* m = all + base; m != all + members.size; ++m)
            if (SameKey(m->key, key)) return false;
        return true;
    }

    bool Object(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return FailTooDeep();
        ++p;
        const size_t base = members.size;
        KeyTable keys;  // filled only once the object grows large
        uint64_t seen = 0;
        SkipSpace();
        if (p < end && *p == '}') {
            ++p;
        } else {
            for (;;) {
                if (p == end) return Fail(p, "unexpected end of the document; expected a key");
                if (*p != '"') return FailUnexpected(p, "; expected a key in quotes");
                const char* keyAt = p;
                JsonMember m;
                if (!String(m.key)) return false;
                m.key = Held(m.key);
                if (!NewKey(base, keys, seen, m.key)) return FailDuplicate(keyAt, m.key);
                if (p == end || *p != ':') {
                    SkipSpace();
                    if (p == end || *p != ':') return Fail(p, "expected ':' after the key");
                }
                ++p;
                if (!MemberValue(m, depth)) return false;
                members.Push(m);
                if (p == end || *p != ',') SkipSpace();
                if (p == end) return Fail(p, "unexpected end of the document; expected ',' or '}'");
                if (*p == ',') {
                    ++p;
                    SkipSpace();
                    continue;
                }
                if (*p++ == '}') break;
                return FailUnexpected(p - 1, "; expected ',' or '}'");
            }
        }
        FinishObject(out, base);
        return true;
    }

    void FinishObject(JsonValue& out, size_t base) {
        const size_t n = members.size - base;
        auto* block = reinterpret_cast<JsonMember*>(Containers(n * sizeof(JsonMember)));
        const JsonMember* from = members.Begin() + base;
#pragma GCC unroll 1
        for (size_t i = 0; i < n; ++i) block[i] = from[i];
        members.size = base;
        out.kind = JsonValue::Kind::Object;
        out.size = static_cast<uint32_t>(n);
        out.members = block;
    }

    JsonDocument& doc;
    const char* p = nullptr;
    const char* begin = nullptr;
    const char* end = nullptr;
    std::string_view streamKey;
    const ItemFn* onItem;
    const size_t keptBlock;
    bool inItem = false;
    Pile<JsonValue> items;
    Pile<JsonMember> members;
    std::string why;
    const char* block = nullptr;  // the start of the 64 bytes `special` describes
    uint64_t special = 0;
    JsonStructure structure;
    const char* walkBlock = nullptr;  // the start of the 64 bytes `structure` describes
    const char* walked = nullptr;     // just past the value the walk read last

    const JsonDocument::Reader* read = nullptr;
    size_t capacity = 0;
    std::unique_ptr<char[]> buffer;
    bool more = false;     // the reader has not reached the end
    bool sliding = false;  // the window slid or an item went out: no starting over from the top
    long droppedLines = 0;     // newlines in the bytes slid out of the window
    size_t droppedColumn = 0;  // bytes slid out since the last of them
};

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

// A block too small for the request is left for the next one in line (a rewound arena reuses
// its blocks in order), or a new block goes in after the current one.
char* JsonDocument::Arena::NextBlock(size_t bytes, size_t blockSize) {
    const size_t next = blocks.empty() ? 0 : current + 1;
    if (next >= blocks.size() || blocks[next].size < bytes) {
        const size_t size = std::max(bytes, blockSize);
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(next),
                      Block{std::make_unique_for_overwrite<char[]>(size), size});
    }
    current = next;
    used = bytes;
    return blocks[current].bytes.get();
}

void JsonDocument::Reset() {
    kept.Clear();
    scratch.Clear();
    root = JsonValue();
}

bool JsonDocument::Run(std::string source, std::string& error, std::string_view key,
                       const std::function<void(const JsonValue&)>* onItem) {
    text = std::move(source);
    Reset();
    JsonParser parser(*this, key, onItem);
    return parser.Run(error);
}

bool JsonDocument::Parse(std::string source, std::string& error) { return Run(std::move(source), error, {}, nullptr); }

bool JsonDocument::ParseStreaming(std::string source, std::string_view key,
                                  const std::function<void(const JsonValue&)>& onItem, std::string& error) {
    return Run(std::move(source), error, key, &onItem);
}

bool JsonDocument::ParseStreaming(const Reader& read, std::string_view key,
                                  const std::function<void(const JsonValue&)>& onItem, std::string& error,
                                  size_t window) {
    text.clear();
    Reset();
    JsonParser parser(*this, key, &onItem, read, window);
    return parser.Run(error);
}

std::string_view JsonDocument::KeepText(std::string_view s) {
    if (s.empty()) return s;
    char* copy = kept.Allocate(s.size(), kStreamBlock);
    std::memcpy(copy, s.data(), s.size());
    return {copy, s.size()};
}

// Texts too, densely: the values a builder keeps from ten thousand entries are read again
// together at its end, and their file text is long out of the cache (or gone).
JsonValue JsonDocument::Keep(const JsonValue& value) {
    JsonValue out = value;
    if (value.kind == JsonValue::Kind::String) {
        out.text = KeepText(value.String()).data();
    } else if (value.kind == JsonValue::Kind::Array) {
        auto* items = reinterpret_cast<JsonValue*>(kept.Allocate(value.size * sizeof(JsonValue), kStreamBlock));
        for (uint32_t i = 0; i < value.size; ++i) items[i] = Keep(value.items[i]);
        out.items = items;
    } else if (value.kind == JsonValue::Kind::Object) {
        auto* members = reinterpret_cast<JsonMember*>(kept.Allocate(value.size * sizeof(JsonMember), kStreamBlock));
        for (uint32_t i = 0; i < value.size; ++i)
            members[i] = {KeepText(value.members[i].key), Keep(value.members[i].value)};
        out.members = members;
    }
    return out;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const JsonMember& m : Members())
        if (SameKey(m.key, key)) return &m.value;
    return nullptr;
}

Json JsonValue::ToJson() const {
    switch (kind) {
    case Kind::Null: return nullptr;
    case Kind::Bool: return boolean;
    case Kind::Integer: return integer;
    case Kind::Float: return number;
    case Kind::String: return std::string(String());
    case Kind::Array: {
        Json out = Json::array();
        out.get_ref<Json::array_t&>().reserve(size);
        for (const JsonValue& item : Items()) out.push_back(item.ToJson());
        return out;
    }
    case Kind::Object: {
        Json out = Json::object();
        for (const JsonMember& m : Members()) out.emplace(std::string(m.key), m.value.ToJson());
        return out;
    }
    }
    return nullptr;
}

void JsonValue::AssignTo(Json& out) const {
    switch (kind) {
    case Kind::Null: out = nullptr; return;
    case Kind::Bool: out = boolean; return;
    case Kind::Integer: out = integer; return;
    case Kind::Float: out = number; return;
    case Kind::String:
        if (out.is_string()) out.get_ref<std::string&>().assign(text, size);
        else out = std::string(String());
        return;
    case Kind::Array: {
        if (!out.is_array()) out = Json::array();
        auto& array = out.get_ref<Json::array_t&>();
        array.resize(size);
        for (size_t i = 0; i < size; ++i) items[i].AssignTo(array[i]);
        return;
    }
    case Kind::Object: {
        bool sameKeys = out.is_object() && out.size() == size;
        for (size_t i = 0; sameKeys && i < size; ++i) sameKeys = out.contains(members[i].key);
        if (!sameKeys) {
            out = ToJson();
            return;
        }
        for (const JsonMember& m : Members()) m.value.AssignTo(out.find(m.key).value());
        return;
    }
    }
}

} // namespace locura
