#include "engine/app/DataFolder.h"

#include "engine/core/Storage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace locura::app {
namespace {

/// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous) ::setenv(name, previous->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// The platform layer, not the storage code, reads the user's environment for the data folder;
// storage falls back to it when the command line gave none.
TEST(DataFolder, TheDesktopFolderFollowsTheUsersEnvironmentAndStorageUsesIt) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/players/ana/data");
        ScopedEnv home("HOME", "/home/ana");
        EXPECT_EQ(PlatformDataFolder(), "/srv/players/ana/data/locura");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/ana");
        EXPECT_EQ(PlatformDataFolder(), "/home/ana/.local/share/locura");
        Storage::SetPersistentDataPath("");
        Storage::SetDefaultPersistentDataPath(PlatformDataFolder());
        EXPECT_EQ(Storage::PersistentDataPath(), "/home/ana/.local/share/locura");
        Storage::SetPersistentDataPath("/data/given/");
        EXPECT_EQ(Storage::PersistentDataPath(), "/data/given") << "--data-dir wins";
    }
    Storage::SetDefaultPersistentDataPath("");
    Storage::SetPersistentDataPath("");
    EXPECT_EQ(Storage::PersistentDataPath(), "locura") << "no platform folder: the working folder";
}

} // namespace
} // namespace locura::app
