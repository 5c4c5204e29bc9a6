// What every fuzz target shares: a quiet log, the built content folder, a scratch data folder
// for save files and preferences, and input events decoded from bytes.
#pragma once
#include "engine/input/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace locura::fuzz {

/// Once per process: log off standard output, content folder set, data folder made.
void Setup();
/// The content folder the build copied (scenes, prefabs, controllers, generated sounds).
const std::string& ContentDir();
/// A folder of this process only, for files a target writes.
const std::string& ScratchDir();
/// `bytes` as text.
std::string_view Text(const uint8_t* data, size_t size);
/// Replaces `path` with `text` (plain write: the targets test readers, not the writer).
void WriteText(const std::string& path, std::string_view text);
/// Every four bytes become one touch, key or mouse event on a 1280x720 screen.
std::vector<InputEvent> EventsFrom(std::string_view bytes);

} // namespace locura::fuzz
