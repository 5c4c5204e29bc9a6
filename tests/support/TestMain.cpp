// Test entry point: log lines stay off standard output unless LOCURA_TEST_LOG is set.
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    locura::Log::SetPrintToStdout(std::getenv("LOCURA_TEST_LOG") != nullptr);
    locura::Audio::SetRecordEvents(true);  // the checks read what was played
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
