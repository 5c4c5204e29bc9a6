#include "engine/core/Ref.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace locura {

// Zero until used: the table costs a page for every 512 blocks touched, nothing before.
Lifeline::Token* Lifeline::blocks[Lifeline::kBlocks];

namespace {
// Tokens are 8 bytes: from blocks of a page rather than a 32-byte heap chunk each, numbered so
// that a holder keeps four bytes. Game thread only, as the Refs are. Blocks are never handed
// back; they serve the next load. A free token holds the number of the next free one; number 0
// stays unused: it means "no token".
uint32_t freeTokens = 0;
uint32_t blocksUsed = 0;
} // namespace

uint32_t Lifeline::NewToken() {
    static_assert(sizeof(Token) == 8);
    constexpr uint32_t perBlock = 1u << kPerBlockBits;
    if (!freeTokens) {
        if (blocksUsed == kBlocks) {
            Log::Error("Out of reference tokens: more than 16 million targets referred to at once");
            std::abort();
        }
        blocks[blocksUsed] = static_cast<Token*>(::operator new(perBlock * sizeof(Token)));
        const uint32_t first = blocksUsed++ * perBlock;
        for (uint32_t i = perBlock; i-- > 0;)
            if (first + i) FreeToken(first + i);
    }
    const uint32_t number = freeTokens;
    std::memcpy(&freeTokens, &At(number), sizeof freeTokens);
    new (&At(number)) Token();
    return number;
}

void Lifeline::FreeToken(uint32_t number) {
    Token* token = &At(number);
    token->~Token();
    std::memcpy(static_cast<void*>(token), &freeTokens, sizeof freeTokens);
    freeTokens = number;
}

} // namespace locura
