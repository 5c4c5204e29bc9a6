#include "engine/core/JsonStructure.h"

#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__PCLMUL__)
#include <wmmintrin.h>
#endif
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace locura {
namespace {

// One bit a class; a space below 0x20 is unusual too (inside a text it is a fault).
enum : uint8_t { kQuote = 1, kSpace = 2, kUnusual = 4 };

struct ByteClasses {
    uint8_t table[256] = {};
    constexpr ByteClasses() {
        for (int c = 0; c < 0x20; ++c) table[c] = kUnusual;
        for (int c = 0x80; c < 0x100; ++c) table[c] = kUnusual;
        for (char c : {'\t', '\n', '\r'}) table[static_cast<unsigned char>(c)] = kSpace | kUnusual;
        table[static_cast<unsigned char>(' ')] = kSpace;
        table[static_cast<unsigned char>('"')] = kQuote;
        table[static_cast<unsigned char>('\\')] = kUnusual;
    }
};
constexpr ByteClasses kClasses;

// Bit i set when an odd number of bits up to and including i are: inside a text, counted from
// its opening quote up to (not including) its closing one.
uint64_t PrefixXor(uint64_t bits) {
#if defined(__SSE2__) && defined(__PCLMUL__)
    const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
#elif defined(__aarch64__) && defined(__ARM_FEATURE_AES)
    return vgetq_lane_u64(vreinterpretq_u64_p128(vmull_p64(bits, ~uint64_t(0))), 0);
#else
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
#endif
}

struct Classes {
    uint64_t quote = 0, space = 0, unusual = 0;
};

Classes ClassifyPortable(const char* s) {
    Classes out;
    for (size_t i = 0; i < JsonStructure::kBlock; ++i) {
        const uint64_t c = kClasses.table[static_cast<unsigned char>(s[i])];
        out.quote |= (c & kQuote) << i;
        out.space |= ((c & kSpace) >> 1) << i;
        out.unusual |= ((c & kUnusual) >> 2) << i;
    }
    return out;
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline uint64_t Bits(__m128i lanes, int shift) {
    // The mask is 16 bits wide already: no narrowing, which would cost a move a mask.
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes))) << shift;
}

// Compared as signed bytes, below 0x20 takes the control bytes and every byte from 0x80 on.
[[gnu::always_inline]] inline __m128i UnusualLanes(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpgt_epi8(_mm_set1_epi8(0x20), v));
}

uint64_t TextStopsVector(const char* s) {
    uint64_t out = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
        out |= Bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), UnusualLanes(v)), 16 * i);
    }
    return out;
}

[[gnu::always_inline]] inline Classes ClassifyVector(const char* s) {
    Classes out;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
        const __m128i newline = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        // Bit 2 set, a tab reads as a carriage return and nothing else does: one compare for both.
        const __m128i tabOrReturn = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(4)), _mm_set1_epi8('\r'));
        const __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), newline), tabOrReturn);
        out.quote |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), 16 * i);
        out.space |= Bits(space, 16 * i);
        out.unusual |= Bits(UnusualLanes(v), 16 * i);
    }
    return out;
}
#elif defined(__aarch64__) && defined(__ARM_NEON)
// NEON has no byte mask move: each lane keeps its own bit, and pairwise sums gather them.
uint64_t Movemask64(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
    const uint8x16_t bits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t ab = vpaddq_u8(vandq_u8(a, bits), vandq_u8(b, bits));
    uint8x16_t cd = vpaddq_u8(vandq_u8(c, bits), vandq_u8(d, bits));
    uint8x16_t all = vpaddq_u8(ab, cd);
    all = vpaddq_u8(all, all);
    return vgetq_lane_u64(vreinterpretq_u64_u8(all), 0);
}

uint8x16_t UnusualLanes(uint8x16_t v) {
    return vorrq_u8(vceqq_u8(v, vdupq_n_u8('\\')), vorrq_u8(vcltq_u8(v, vdupq_n_u8(0x20)), vcgeq_u8(v, vdupq_n_u8(0x80))));
}

uint64_t TextStopsVector(const char* s) {
    uint8x16_t stops[4];
    for (int i = 0; i < 4; ++i) {
        const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(s + 16 * i));
        stops[i] = vorrq_u8(vceqq_u8(v, vdupq_n_u8('"')), UnusualLanes(v));
    }
    return Movemask64(stops[0], stops[1], stops[2], stops[3]);
}

Classes ClassifyVector(const char* s) {
    uint8x16_t quote[4], space[4], unusual[4];
    for (int i = 0; i < 4; ++i) {
        const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(s + 16 * i));
        quote[i] = vceqq_u8(v, vdupq_n_u8('"'));
        space[i] = vorrq_u8(vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')), vceqq_u8(v, vdupq_n_u8('\n'))),
                            vorrq_u8(vceqq_u8(v, vdupq_n_u8('\t')), vceqq_u8(v, vdupq_n_u8('\r'))));
        unusual[i] = UnusualLanes(v);
    }
    Classes out;
    out.quote = Movemask64(quote[0], quote[1], quote[2], quote[3]);
    out.space = Movemask64(space[0], space[1], space[2], space[3]);
    out.unusual = Movemask64(unusual[0], unusual[1], unusual[2], unusual[3]);
    return out;
}
#else
// 32-bit ARM, the browser and anything else.
Classes ClassifyVector(const char* s) { return ClassifyPortable(s); }
uint64_t TextStopsVector(const char* s) {
    uint64_t out = 0;
    for (size_t i = 0; i < JsonStructure::kBlock; ++i)
        out |= static_cast<uint64_t>((kClasses.table[static_cast<unsigned char>(s[i])] & (kQuote | kUnusual)) != 0) << i;
    return out;
}
#endif

} // namespace

uint64_t JsonStructure::TextStops(const char* at) { return TextStopsVector(at); }

namespace {
// The tokens of one block from its classes; `inside` has a bit for each byte of the text.
[[gnu::always_inline]] inline uint64_t Tokens(const Classes& c, uint64_t inside, uint64_t& inTextCarry, bool& stopped) {
    const uint64_t inText = PrefixXor(c.quote) ^ inTextCarry;
    inTextCarry = static_cast<uint64_t>(static_cast<int64_t>(inText) >> 63);
    uint64_t found = (~(c.space | inText) | c.quote) & inside;
    // A backslash may turn a quote into a letter, and the exact parser decides on a text's
    // escapes, control bytes and multi-byte letters: the tokens stop before the first of them.
    if (const uint64_t unusual = c.unusual & inText) {
        found &= (unusual & (0 - unusual)) - 1;
        stopped = true;
    }
    return found;
}
} // namespace

// The whole-block vector path on its own, with no frame: a scene's 42,000 blocks take it.
uint64_t JsonStructure::Find(const char* at, size_t valid) {
    if (valid < kBlock || path != Path::Vector) return FindElsewhere(at, valid);
    return Tokens(ClassifyVector(at), ~uint64_t(0), inTextCarry, stopped);
}

uint64_t JsonStructure::FindElsewhere(const char* at, size_t valid) {
    if (valid >= kBlock) return Tokens(ClassifyPortable(at), ~uint64_t(0), inTextCarry, stopped);
    // The text's last bytes, with spaces after them: nothing past the text is read.
    char tail[kBlock];
    std::memset(tail, ' ', kBlock);
    std::memcpy(tail, at, valid);
    const Classes c = path == Path::Vector ? ClassifyVector(tail) : ClassifyPortable(tail);
    return Tokens(c, (uint64_t(1) << valid) - 1, inTextCarry, stopped);
}

} // namespace locura
