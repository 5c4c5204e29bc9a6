/*
 * Checks which addresses OpenURL hands to the system and what it logs about them. The fixture
 * installs an opener that notes each address and reports failure for one containing "fails", so
 * the tests start no browser, while LogCapture holds the log lines they count.
 */
#include "engine/app/OpenUrl.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace locura::app {
namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    LogCapture log;
    std::vector<std::string> opened;
    void SetUp() override {
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return url.find("fails") == std::string::npos;
        });
    }
    // The opener captures this fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { SetUrlOpener(nullptr); }
};

TEST_F(OpenUrlTest, OnlyHttpAndHttpsAddressesWithAHostReachTheSystem) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.locura.juego", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a#b", true},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https:example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nINFO fake", false},
        {"", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) {
        // Both are emptied for each case, so the counts below belong to this address alone.
        opened.clear();
        log.Clear();
        EXPECT_EQ(OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        if (c.opens) continue;
        ASSERT_EQ(log.Lines().size(), 1u) << c.url;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warn);
        // The case ending in "\nINFO fake" would look like a separate log entry if its line break
        // were written as it is.
        EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "a refused address is quoted on one line";
        EXPECT_NE(log.Lines()[0].text.find("OpenURL refused"), std::string::npos) << log.Dump();
    }
}

TEST_F(OpenUrlTest, WithoutAWindowTheAddressIsLoggedAndASystemFailureWarns) {
    EXPECT_FALSE(OpenURL("https://example.org/fails"));
    EXPECT_EQ(log.Count(LogLevel::Warn, "OpenURL: the system could not open https://example.org/fails"), 1);
    SetUrlOpener(nullptr);
    // With no opener set, the call still counts as done: it returns true and leaves an Info line.
    EXPECT_TRUE(OpenURL("https://example.org/menu"));
    EXPECT_EQ(log.Count(LogLevel::Info, "OpenURL (no window): https://example.org/menu"), 1) << log.Dump();
}

} // namespace
} // namespace locura::app
