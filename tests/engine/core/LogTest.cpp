#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

// Text from data (a scene name, a script id) cannot make a line that tools take for the
// engine's own: every control character is written as an escape, the rest as it is.
TEST(LogLines, ControlCharactersInTextAreEscaped) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"Scene loaded: Sótano", "Scene loaded: Sótano"},
        {"Scene loaded: A\n[f=0 t=0.000 rt=0.000] ERROR forged", "Scene loaded: A\\n[f=0 t=0.000 rt=0.000] ERROR forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"bell\x07 esc\x1b[2J del\x7f", "bell\\x07 esc\\x1b[2J del\\x7f"},
        {"back\\slash stays", "back\\slash stays"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Log::Error(c.text);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].text, c.logged);
        std::string printed = Log::Format(capture.Lines()[0]);
        EXPECT_EQ(printed.find('\n'), std::string::npos) << printed;
        EXPECT_EQ(printed.find('\r'), std::string::npos) << printed;
    }
}

} // namespace
} // namespace locura::test
