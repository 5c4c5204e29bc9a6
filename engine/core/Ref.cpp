#include "engine/core/Ref.h"

#include <memory>
#include <new>
#include <vector>

namespace locura {
namespace {

// Tokens are 8 bytes: from blocks of a free list rather than a 32-byte heap chunk each. Game
// thread only, as the Refs are. Blocks are never handed back; they serve the next load.
class TokenPool {
public:
    void* Take() {
        if (!free) Grow();
        Slot* slot = free;
        free = slot->next;
        return slot;
    }
    void Give(void* at) {
        auto* slot = static_cast<Slot*>(at);
        slot->next = free;
        free = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(Lifeline) unsigned char bytes[8];
    };
    static constexpr size_t kSlotsPerBlock = 512;  // a page

    void Grow() {
        blocks.push_back(std::make_unique<Slot[]>(kSlotsPerBlock));
        Slot* block = blocks.back().get();
        for (size_t i = kSlotsPerBlock; i-- > 0;) Give(&block[i]);
    }

    Slot* free = nullptr;
    std::vector<std::unique_ptr<Slot[]>> blocks;
};

// Never destroyed: a Ref held by a static may let go of its token during exit.
TokenPool& Pool() {
    static TokenPool* const pool = new TokenPool;
    return *pool;
}

} // namespace

Lifeline::Token* Lifeline::NewToken() {
    static_assert(sizeof(Token) <= 8 && alignof(Token) <= alignof(Lifeline));
    return new (Pool().Take()) Token();
}

void Lifeline::FreeToken(Token* t) {
    t->~Token();
    Pool().Give(t);
}

} // namespace locura
