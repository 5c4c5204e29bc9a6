// A text of 16 bytes that holds up to 15 characters in place and longer ones on the heap: the
// ids a scene file gives its objects are short, and every loaded object keeps one.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace locura {

class ShortText {
public:
    ShortText() { bytes[kLast] = kInlineRoom; }
    explicit ShortText(std::string_view text) : ShortText() { Assign(text); }
    ShortText(const ShortText& other) : ShortText() { Assign(other.View()); }
    ShortText& operator=(const ShortText& other) {
        Assign(other.View());
        return *this;
    }
    ~ShortText() { Release(); }

    /// Safe with a view of this text itself.
    void Assign(std::string_view text);
    std::string_view View() const {
        if (!OnHeap()) return {bytes, static_cast<size_t>(kInlineRoom - bytes[kLast])};
        return {HeapChars(), HeapSize()};
    }

private:
    static constexpr int kLast = 15;
    static constexpr char kInlineRoom = 15;
    static constexpr char kOnHeap = -1;  // no inline length leaves a negative room

    bool OnHeap() const { return bytes[kLast] == kOnHeap; }
    const char* HeapChars() const {
        const char* chars = nullptr;
        std::memcpy(&chars, bytes, sizeof chars);
        return chars;
    }
    uint32_t HeapSize() const {
        uint32_t size = 0;
        std::memcpy(&size, bytes + sizeof(char*), sizeof size);
        return size;
    }
    void Release();

    // Inline: the characters, and in the last byte the room left (0 when 15 characters fill
    // it). On the heap: the characters' address, their count, and kOnHeap in the last byte.
    alignas(char*) char bytes[16];
};

} // namespace locura
