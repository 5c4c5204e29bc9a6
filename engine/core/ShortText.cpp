/*
 * Fills and frees the 16 bytes of a short text, choosing between in-place and heap storage by
 * length.
 */
#include "engine/core/ShortText.h"

namespace locura {

void ShortText::Assign(std::string_view text) {
    if (text.size() <= static_cast<size_t>(kInlineRoom)) {
        char copy[16];
        std::memcpy(copy, text.data(), text.size());  // the text may be this one's own
        Release();
        std::memcpy(bytes, copy, text.size());
        // The last byte holds the room left: 3 characters store 12, and 15 store 0.
        bytes[kLast] = static_cast<char>(kInlineRoom - static_cast<char>(text.size()));
        return;
    }
    // The new block is filled before Release, because `text` may view the old one.
    char* chars = new char[text.size()];
    std::memcpy(chars, text.data(), text.size());
    const auto size = static_cast<uint32_t>(text.size());
    Release();
    std::memcpy(bytes, &chars, sizeof chars);
    std::memcpy(bytes + sizeof chars, &size, sizeof size);
    bytes[kLast] = kOnHeap;
}

void ShortText::Release() {
    if (!OnHeap()) return;
    delete[] HeapChars();
    // Back to the empty inline form, so a second Release frees nothing.
    bytes[kLast] = kInlineRoom;
}

} // namespace locura
