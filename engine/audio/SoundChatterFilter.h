// While one lives, standard error goes to a temporary file: probing for a sound device makes the
// sound libraries print several lines of their own when there is no card (ALSA's configuration
// errors, OpenAL Soft's log, JACK looking for its server), and the caller says it in one. The
// probe runs beside the window's start, so when the filter goes every line that is not the sound
// libraries' is passed on to standard error: nothing the rest of the program said is lost.
// Where no temporary file can be made, standard error is left alone.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace locura {

class SoundChatterFilter {
public:
    SoundChatterFilter();
    ~SoundChatterFilter();
    SoundChatterFilter(const SoundChatterFilter&) = delete;
    SoundChatterFilter& operator=(const SoundChatterFilter&) = delete;

    /// A line one of the sound libraries prints while it probes.
    static bool IsSoundChatter(std::string_view line);

private:
    void PassOnOthers();
    static void PassOn(std::string& line);

    std::FILE* capture = nullptr;
    int saved = -1;  // standard error as it was
};

} // namespace locura
