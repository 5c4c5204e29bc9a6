// The first stage of the JSON parser's block walk: for 64 bytes of text at a time, where its
// tokens are: every quote, and every byte outside a text that is not a space (structural bytes
// and the bytes of plain scalars). Texts are followed from block to block by a prefix XOR of
// their quotes, so nothing inside one is a token and a text's closing quote is the token after
// its opening one. The second stage (JsonParser, in JsonDocument.cpp) walks these bits, reads a
// text they cannot vouch for with the exact parser's text reader and starts them again after it
// (leaving anything else unusual to the exact byte-by-byte parser), so the bits need only be
// right up to the first byte inside a text they cannot vouch for: a backslash (which may make a quote a
// letter), a control byte or a byte from 0x80 on. The tokens stop before it, and `stopped` says
// that this block and the rest say nothing more. A backslash or an odd byte outside a text is
// itself a token, which the walk refuses.
#pragma once
#include <cstddef>
#include <cstdint>

namespace locura {

class JsonStructure {
public:
    static constexpr size_t kBlock = 64;

    /// SSE2 on x86-64, NEON on arm64 (chosen when the engine is built), or plain integer code on
    /// any target; the same bits from each.
    enum class Path : uint8_t { Vector, Portable };

    explicit JsonStructure(Path path = Path::Vector) : path(path) {}

    /// Starts outside any text, at the byte the next Find is given.
    void Start() {
        inTextCarry = 0;
        stopped = false;
    }

    /// The tokens of the `valid` bytes (1 to 64) at `at`, which follow the bytes of the last Find
    /// (or start a walk), one bit a byte. Reads no byte past at + valid.
    uint64_t Find(const char* at, size_t valid);

    /// For the exact parser: which of the 64 bytes at `at` a text cannot simply run over (a quote,
    /// a backslash, a control byte, a byte from 0x80 on), one bit a byte.
    static uint64_t TextStops(const char* at);

    uint64_t tokens = 0;   // what a walk left of the last block's tokens, kept for the next walk
    bool stopped = false;  // the tokens end before an unusual byte: this block and the rest say nothing

private:
    // A block cut by the text's end, or the portable path.
    [[gnu::noinline]] uint64_t FindElsewhere(const char* at, size_t valid);

    Path path;
    uint64_t inTextCarry = 0;  // all ones when the block before ended inside a text
};

} // namespace locura
