/*
 * Prepares the process state the fuzz targets share and turns raw input into text, files and input
 * events. Setup must run before the folder getters, which return empty strings until then.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <unistd.h>

namespace locura::fuzz {
namespace {
std::string scratch;
std::string content;
} // namespace

void Setup() {
    // Targets call this for every input, but the folders must be set up only once per process.
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetPrintToStdout(false);
    const char* fromEnv = std::getenv("LOCURA_FUZZ_CONTENT");
    content = fromEnv && *fromEnv ? fromEnv : LOCURA_CONTENT_DIR;
    SceneManager::SetContentDir(content);
    std::string pattern = (std::filesystem::temp_directory_path() / "locura-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so `pattern` holds the real folder
    // afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    scratch = pattern;
    Storage::SetPersistentDataPath(scratch);
}

const std::string& ContentDir() { return content; }
const std::string& ScratchDir() { return scratch; }

std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

void WriteText(const std::string& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::vector<InputEvent> EventsFrom(std::string_view bytes) {
    static const char* const keys[] = {"W", "A", "S", "D", "E", "Space", "LeftShift", "C", "Escape", "Up"};
    std::vector<InputEvent> events;
    // One to three bytes left over at the end are ignored.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        InputEvent e;
        e.kind = static_cast<InputEvent::Kind>(byte(0) % 9);
        // The second byte feeds three fields at once: 13 gives finger 1, button 1 and key "D".
        e.finger = byte(1) % 4;
        e.button = byte(1) % 3;
        e.key = keys[byte(1) % 10];
        // The factors keep positions on the screen: 255 gives x = 1275 and y = 714.
        e.x = static_cast<float>(byte(2)) * 5.0f;
        e.y = static_cast<float>(byte(3)) * 2.8f;
        events.push_back(e);
    }
    return events;
}

} // namespace locura::fuzz
