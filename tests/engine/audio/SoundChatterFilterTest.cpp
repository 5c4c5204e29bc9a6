// What the sound libraries print while a device is probed stays off standard error; whatever
// else reached it meanwhile (the window's start runs beside the probe) still gets there, in order.
#include "engine/audio/SoundChatterFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace locura::test {
namespace {

/// Standard error into a temporary file for the test's length; Text() is what arrived there.
class CapturedStandardError {
public:
    CapturedStandardError() {
        std::fflush(stderr);
        file = std::tmpfile();
        saved = dup(STDERR_FILENO);
        dup2(fileno(file), STDERR_FILENO);
    }
    ~CapturedStandardError() {
        Restore();
        std::fclose(file);
    }
    std::string Text() {
        Restore();
        std::string text;
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }
    std::FILE* file = nullptr;
    int saved = -1;
};

TEST(SoundChatterFilter, KeepsTheSoundLibrariesChatterAndPassesOnEverythingElseInOrder) {
    CapturedStandardError captured;
    {
        SoundChatterFilter filter;
        std::fputs("ALSA lib confmisc.c:855:(parse_card) ", stderr);  // ALSA writes a line in pieces
        std::fputs("cannot find card '0'\n", stderr);
        std::fputs("MESA-LOADER: failed to open swrast\n", stderr);
        std::fputs("AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device 'default'\n", stderr);
        std::fputs("[ALSOFT] (EE) Failed to open playback device\n", stderr);
        std::fputs("Cannot connect to server socket err = No such file or directory\n", stderr);
        std::fputs("jack server is not running or cannot be started\n", stderr);
        std::fputs("JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1, skipping unlock\n", stderr);
        ASSERT_EQ(write(STDERR_FILENO, "a raw write\n", 12), 12);
        std::fputs("the last words, no line break", stderr);
    }
    std::fputs("after the probe\n", stderr);
    EXPECT_EQ(captured.Text(), "MESA-LOADER: failed to open swrast\na raw write\nthe last words, no line breakafter the probe\n");
}

TEST(SoundChatterFilter, TellsChatterByTheStartOfTheLine) {
    struct Case {
        const char* line;
        bool chatter;
    };
    for (const Case& c : {Case{"ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n", true},
                          Case{"AL lib: (WW) alc_initconfig: Failed to initialize backend \"pulse\"\n", true},
                          Case{"an error: ALSA lib quoted inside\n", false},
                          Case{"libGL error: No matching fbConfigs or visuals found\n", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SoundChatterFilter::IsSoundChatter(c.line), c.chatter);
    }
}

} // namespace
} // namespace locura::test
