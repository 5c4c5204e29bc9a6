/*
 * Redirects standard error at the descriptor level, which also catches output from C libraries,
 * then replays the captured lines minus the sound libraries' own.
 */
#include "engine/audio/SoundChatterFilter.h"

#include <unistd.h>

namespace locura {

SoundChatterFilter::SoundChatterFilter() {
    // Text buffered earlier must reach the real standard error before the switch.
    std::fflush(stderr);
    capture = std::tmpfile();
    if (!capture) return;
    saved = dup(STDERR_FILENO);
    if (saved >= 0 && dup2(fileno(capture), STDERR_FILENO) >= 0) return;
    if (saved >= 0) close(saved);
    // A negative saved marks the filter as inactive, and the destructor then does nothing.
    saved = -1;
    std::fclose(capture);
    capture = nullptr;
}

SoundChatterFilter::~SoundChatterFilter() {
    if (saved < 0) return;
    // Flushed while the descriptor still points at the capture, so late text is filtered too.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    PassOnOthers();
    std::fclose(capture);
}

bool SoundChatterFilter::IsSoundChatter(std::string_view line) {
    for (std::string_view prefix : {"ALSA lib ", "AL lib: ", "[ALSOFT]", "jack", "Jack", "Cannot connect to server"})
        if (line.substr(0, prefix.size()) == prefix) return true;
    return false;
}

void SoundChatterFilter::PassOnOthers() {
    std::rewind(capture);
    std::string line;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        line += static_cast<char>(c);
        if (c == '\n') PassOn(line);
    }
    PassOn(line);  // a last line without its line break
    std::fflush(stderr);
}

void SoundChatterFilter::PassOn(std::string& line) {
    if (!line.empty() && !IsSoundChatter(line)) std::fwrite(line.data(), 1, line.size(), stderr);
    line.clear();
}

} // namespace locura
