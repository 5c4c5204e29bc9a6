#include "engine/app/DataFolder.h"

#include "engine/core/Storage.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <string>

namespace locura::app {
namespace {

using test::ScopedEnv;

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
