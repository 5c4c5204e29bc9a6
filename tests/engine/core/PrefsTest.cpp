/*
 * Exercises the Prefs key-value store through its own calls and through the bytes of the
 * prefs.json it leaves on disk. The tests share the PrefsStore fixture, which points Storage at a
 * temporary folder and captures the log, so a test can compare the value in memory, the file and
 * the lines logged. Prefs and Storage are reached through static calls and keep their state
 * between tests, so the fixture resets both at either end. The usual path is Set, Save,
 * ResetForTests and Get, where the reset forces the next Get to read the file instead of memory.
 * The failure tests damage or block the file first, then look at what stays pending, what is
 * reported and what is left on disk.
 */
#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Storage.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace locura::test {
namespace fs = std::filesystem;
namespace {

/// A fresh data folder per test; the store is forgotten before and after so every test starts
/// from the file alone.
class PrefsStore : public ::testing::Test {
protected:
    fs::path dir;
    // Collects what is logged during the test, so a test can prove that a call stayed silent or
    // reported a problem exactly once.
    LogCapture log;

    // The path is set before the store is forgotten, so the first Prefs call of the test loads
    // from the new folder.
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep parallel runs apart; create_directories accepts a
        // folder that already exists, so equal names would share one store.
        dir = fs::temp_directory_path() / ("locura-prefs-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        Storage::SetPersistentDataPath(dir.string());
        Prefs::ResetForTests();
    }
    void TearDown() override {
        Prefs::ResetForTests();
        // A fault armed with FailNextWrite but not used up by a write would otherwise strike the
        // first Save of a later test.
        Storage::ClearWriteFault();
        Storage::SetPersistentDataPath("");
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "prefs.json"; }
    // Reads the file unchanged, without line-end conversion. A missing file gives "" just as an
    // empty one does, so tests that care about the difference ask fs::exists.
    std::string FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Writes around Prefs, which is not told of the change. The old contents are cut off first,
    // and the stream closes on return, so the bytes are there for the next call.
    void WriteFile(const std::string& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    /// Saves, forgets the memory and reads the file back on the next use.
    void SaveAndReload() {
        // ASSERT_TRUE leaves this helper alone: after a failed Save the reset is skipped, and the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(Prefs::Save());
        Prefs::ResetForTests();
    }
};

// The values are those a text format loses most easily: both ends of int, 0.1f with no exact
// binary form, a float without a fraction, floats near the ends of the range, NaN and infinity
// that JSON has no number for, and text with quotes, a newline and non-ASCII letters.
TEST_F(PrefsStore, ValuesKeepTheirTypesThroughAReload) {
    Prefs::SetInt("SaveTriggerActivated", 1);
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    Prefs::SetInt("max", std::numeric_limits<int>::max());
    Prefs::SetFloat("MusicVolume", 0.1f);
    Prefs::SetFloat("whole", 3.0f);
    Prefs::SetFloat("tiny", 1e-30f);
    Prefs::SetFloat("huge", 3e38f);
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    Prefs::SetString("PreviousVersion", "1.0.3");
    Prefs::SetString("empty", "");
    Prefs::SetString("texto", "Español, Русский \"comillas\"\n");
    SaveAndReload();

    EXPECT_EQ(Prefs::GetInt("SaveTriggerActivated"), 1);
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.1f) << "the same 32-bit value";
    EXPECT_EQ(Prefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(Prefs::GetInt("whole", -1), -1) << "a whole float does not turn into an int";
    EXPECT_EQ(Prefs::GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(Prefs::GetFloat("huge"), 3e38f);
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Prefs::GetString("PreviousVersion"), "1.0.3");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // An empty text is a stored value: the default must not replace it.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString("texto"), "Español, Русский \"comillas\"\n");
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

// The same 2 is stored as three types, so the section a key stands in is what tells them apart on
// the next load.
TEST_F(PrefsStore, FileKeepsEachTypeInItsOwnSection) {
    Prefs::SetInt("i", 2);
    Prefs::SetFloat("f", 2.0f);
    Prefs::SetString("s", "2");
    ASSERT_TRUE(Prefs::Save());
    Json j = Json::parse(FileBytes());
    EXPECT_EQ(j["format"], "locura-prefs/1");
    EXPECT_EQ(j["int"], Json({{"i", 2}}));
    EXPECT_EQ(j["float"], Json({{"f", 2}}));
    EXPECT_EQ(j["string"], Json({{"s", "2"}}));
}

// A Get does not convert: the int 7 read as a float gives the float default, not 7.0.
TEST_F(PrefsStore, GetReturnsDefaultForAbsentKeyOrOtherType) {
    Prefs::SetInt("i", 7);
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "x");
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"i", 7, -1.0f, "def"},
        {"f", -1, 0.5f, "def"},
        {"s", -1, -1.0f, "x"},
        {"absent", -1, -1.0f, "def"},
    };
    // The defaults -1 and "def" differ from the stored values, so a result shows whether it came
    // from the store or from the fallback.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "def"), c.asString);
    }
    EXPECT_EQ(Prefs::GetInt("absent"), 0);
    EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(Prefs::GetString("absent"), "");
}

// Setting "k" as a string has to drop the int 1 stored before; if both stayed, the reloaded file
// would hold two values for one key.
TEST_F(PrefsStore, SetReplacesAValueOfAnotherType) {
    Prefs::SetInt("k", 1);
    Prefs::SetString("k", "uno");
    SaveAndReload();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "uno");
    Json j = Json::parse(FileBytes());
    EXPECT_FALSE(j["int"].contains("k")) << "a key lives in one section only";
}

TEST_F(PrefsStore, DeleteKeyAndDeleteAllPersist) {
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2.5f);
    Prefs::SetString("c", "tres");
    SaveAndReload();

    EXPECT_TRUE(Prefs::HasKey("a"));
    Prefs::DeleteKey("a");
    // Deleting an absent key must leave the other keys as they are.
    Prefs::DeleteKey("never-there");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    SaveAndReload();
    EXPECT_FALSE(Prefs::HasKey("a")) << "a deleted key does not come back from the file";
    EXPECT_EQ(Prefs::GetFloat("b"), 2.5f);

    // The wipe is checked twice, in memory and after a reload, since the file still holds "b" and
    // "c" until the Save.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    SaveAndReload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_TRUE(fs::exists(File())) << "the wipe is saved as an empty store";
}

TEST_F(PrefsStore, UnsavedChangesStayInMemoryOnly) {
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(fs::exists(File()));
    Prefs::ResetForTests();
    EXPECT_FALSE(Prefs::HasKey("a"));
}

// A Save with nothing pending succeeds without touching the disk.
TEST_F(PrefsStore, SaveWritesOnlyWhenSomethingChanged) {
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("a", 5), 5);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_FALSE(fs::exists(File())) << "reads and empty saves create no file";

    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    // These bytes act as a detector: had the second Save written anything, they would have been
    // replaced by JSON.
    WriteFile("changed behind the store's back");
    Prefs::SetInt("a", 1);  // same value: nothing to write
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(FileBytes(), "changed behind the store's back");
}

// The two folders hold different values for one key, 1 and 2, so the last read shows which file it
// came from.
TEST_F(PrefsStore, LoadsLazilyAndAgainWhenTheDataFolderChanges) {
    Prefs::SetInt("which", 1);
    ASSERT_TRUE(Prefs::Save());
    const fs::path other = dir / "other";
    Storage::SetPersistentDataPath(other.string());
    EXPECT_FALSE(Prefs::HasKey("which")) << "another folder, another store";
    Prefs::SetInt("which", 2);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::exists(other / "prefs.json"));

    // The trailing slash spells the first folder differently, and the same file must still be
    // found.
    Storage::SetPersistentDataPath(dir.string() + "/");
    EXPECT_EQ(Prefs::GetInt("which"), 1) << "the first folder's file is read again";
}

// A Save that fails halfway must lose neither the old file nor the new value.
TEST_F(PrefsStore, FailedSaveKeepsOldFileAndChangesPending) {
    Prefs::SetString("PreviousVersion", "1.0");
    ASSERT_TRUE(Prefs::Save());
    const std::string saved = FileBytes();

    Prefs::SetString("PreviousVersion", "2.0");
    Storage::FailNextWrite({WriteStep::WriteBytes, ENOSPC, 10});
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(FileBytes(), saved);
    EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1) << log.Dump();
    EXPECT_EQ(Prefs::GetString("PreviousVersion"), "2.0");

    // No Set comes before this Save, so it writes "2.0" only because the failed attempt left the
    // change marked as unsaved.
    SaveAndReload();
    EXPECT_EQ(Prefs::GetString("PreviousVersion"), "2.0") << "a later Save still writes the change";
}

// "blocker" is a plain file, so no folder can be made below it and the write has nowhere to go.
TEST_F(PrefsStore, SaveIntoAFolderThatCannotExistFails) {
    std::ofstream(dir / "blocker") << "file";
    Storage::SetPersistentDataPath((dir / "blocker" / "data").string());
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(Prefs::Save());
    // File() still names the fixture's own folder, so the expected path comes from Prefs here.
    EXPECT_EQ(log.Count(LogLevel::Error, Prefs::FilePath()), 1) << log.Dump();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsStore, MissingFileIsAnEmptyStoreSilently) {
    EXPECT_FALSE(Prefs::HasKey("PreviousVersion"));
    EXPECT_EQ(Prefs::GetString("PreviousVersion", "none"), "none");
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PrefsStore, BadFileIsReportedOnceTreatedAsEmptyAndKept) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{\"format\":\"locura-prefs/1\",\"int\":{"},
        {"binary junk", std::string("\0\xff\xfe", 3)},
        {"not an object", "[1,2]"},
        {"no format", R"({"int":{"a":1}})"},
        {"unknown format", R"({"format":"locura-prefs/9","int":{"a":1}})"},
        {"section not an object", R"({"format":"locura-prefs/1","int":[1]})"},
        {"float in the int section", R"({"format":"locura-prefs/1","int":{"a":1.5}})"},
        {"int out of range", R"({"format":"locura-prefs/1","int":{"a":4294967296}})"},
        {"text in the float section", R"({"format":"locura-prefs/1","float":{"a":"fast"}})"},
        {"number in the string section", R"({"format":"locura-prefs/1","string":{"a":1}})"},
    };
    // The rows go from broken JSON to sound JSON with a wrong value. 4294967296 is 2^32, which
    // would turn into 0 if it were cut to 32 bits instead of being refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::ResetForTests();
        WriteFile(c.bytes);
        log.Clear();
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_EQ(Prefs::GetInt("a", -1), -1);
        Prefs::DeleteKey("a");
        EXPECT_TRUE(Prefs::Save()) << "nothing changed, nothing to write";
        EXPECT_EQ(FileBytes(), c.bytes) << "a read never overwrites the file";
        // Four calls touched the store since the reset, yet the load is tried and reported once.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(File().string()), std::string::npos) << log.Dump();
    }
    Prefs::SetInt("a", 3);
    SaveAndReload();
    EXPECT_EQ(Prefs::GetInt("a"), 3) << "a later Save replaces the bad file";
    // The one error is that of the last row, logged after its Clear; neither replacing the file
    // nor reading it back adds another.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << log.Dump();
}

// A folder stands where the file should be, and it is not empty, so neither a read nor a simple
// removal of it can succeed.
TEST_F(PrefsStore, UnreadableFileIsReportedOnceAndKept) {
    fs::create_directories(File() / "inside");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetFloat("a", 0.25f), 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error, File().string()), 1) << log.Dump();
    EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
}

// Files may hold less regular contents than Save writes: NaN is spelled as a text in the float
// section, and the unknown top key "extra" is passed over without a log line.
TEST_F(PrefsStore, ValidFileWrittenByHandIsRead) {
    WriteFile(R"({"format":"locura-prefs/1","int":{"SaveTriggerActivated":1},)"
              R"("float":{"XSensitivity":2,"MusicVolume":0.75,"n":"NaN"},"string":{"PreviousVersion":"1.2"},"extra":true})");
    EXPECT_EQ(Prefs::GetInt("SaveTriggerActivated"), 1);
    EXPECT_EQ(Prefs::GetFloat("XSensitivity"), 2.0f) << "a whole number in the float section is a float";
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.75f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("n")));
    EXPECT_EQ(Prefs::GetString("PreviousVersion"), "1.2");
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

} // namespace
} // namespace locura::test
