/*
 * Exercises the storage layer against real files in a temporary folder: atomic replacement,
 * injected and real failures, clean-up of leftover temporaries, reading, and the choice of data
 * folder. Expected file contents are checked by reading the disk directly, so a matching mistake
 * in reading and writing cannot hide itself. The fault, the paths and the change listener are set
 * through static calls and outlive a test, so whatever a test arms or sets has to be put back, by
 * the fixture or by the test itself.
 */
#include "engine/core/Log.h"
#include "engine/core/Storage.h"
#include "tests/support/ScopedEnv.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace locura::test {
namespace fs = std::filesystem;
namespace {

// Binary mode keeps CR, LF and NUL bytes as they are on disk. A file that cannot be opened also
// reads as an empty string, so comparing with "" does not prove that the file exists.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Bypasses Storage, so a test's starting state does not depend on the code being tested, and
// neither the log nor the change listener hears of it. The parent folder must already exist.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists names one level deep, dot files included, which is what makes a leftover temporary
// visible. The iterator throws if the folder is missing.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Words an errno value through the generic category; the error line in the log has to contain this
// same text.
std::string ErrorText(int error) { return std::generic_category().message(error); }

/// A fresh temporary folder per test, the log captured and the data path put back afterwards.
class StorageFiles : public ::testing::Test {
protected:
    fs::path dir;
    LogCapture log;

    void SetUp() override {
        std::random_device rd;
        // Two random draws are joined to make a clash with another run sharing the temporary
        // folder unlikely.
        dir = fs::temp_directory_path() / ("locura-storage-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test that stops early may leave a fault armed, and the next test's first write would
        // then hit it.
        Storage::ClearWriteFault();
        Storage::SetPersistentDataPath("");
        std::error_code ec;
        // The overload taking an error code does not throw on a file system error, so clean-up
        // cannot turn a finished test into a failure.
        fs::remove_all(dir, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
};

// The NUL case passes its length, because building from a plain pointer would stop at the first
// NUL. Its 8 bytes are the seven written characters plus the literal's own closing NUL.
TEST_F(StorageFiles, WritesExactlyTheBytesGiven) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no trailing line break", R"({"posX":0,"nombreEscena":""})"},
        {"UTF-8 without a BOM", "¿Existe juego guardado? Сохранение"},
        {"line ends and NUL kept", std::string("a\r\nb\n\0c", 8)},
        {"larger than one write buffer", std::string(100000, 'x') + "end"},
    };
    // The cases share one path, so from the second on each write replaces the previous case's file
    // instead of creating a new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("file.bin");
        ASSERT_TRUE(Storage::WriteFileAtomic(path, c.bytes));
        EXPECT_EQ(Slurp(path), c.bytes);
        std::string back, error;
        EXPECT_EQ(Storage::ReadFile(path, back, error), ReadStatus::Ok);
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(error, "");
    }
    EXPECT_EQ(Entries(dir), std::set<std::string>{"file.bin"}) << "no temporary file is left behind";
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

// The old text is far longer than the two new bytes. Writing over it in place without truncating
// would leave the rest of the old JSON behind "{}".
TEST_F(StorageFiles, ReplacingWithShorterBytesLeavesNoTail) {
    const std::string path = PathOf("saveData.json");
    Put(path, R"({"posX":12.5,"posY":3,"posZ":-7,"nombreEscena":"Quelva","idioma":2})");
    ASSERT_TRUE(Storage::WriteFileAtomic(path, "{}"));
    EXPECT_EQ(Slurp(path), "{}");
}

TEST_F(StorageFiles, CreatesMissingFoldersOnFirstWrite) {
    // Neither "a" nor "a/b" exists yet, so the write has to create two levels of folders, not just
    // the last one.
    Storage::SetPersistentDataPath((dir / "a" / "b").string());
    const std::string path = Storage::PersistentDataPath() + "/saveData.json";
    EXPECT_FALSE(fs::exists(dir / "a")) << "setting the path creates nothing";
    ASSERT_TRUE(Storage::WriteFileAtomic(path, "x"));
    EXPECT_EQ(Slurp(dir / "a" / "b" / "saveData.json"), "x");
}

// Walks a write through its steps in order and breaks a different one per case. The two WriteBytes
// cases differ in their last value: 5 stands for a disk that fills midway, 0 for one that takes
// nothing. Whatever step fails, the old file must stay whole, the folder must hold no extra entry,
// and exactly one error must be logged.
TEST_F(StorageFiles, FailedStepKeepsPreviousFileAndRemovesTemporary) {
    const struct {
        const char* what;
        WriteFault fault;
    } cases[] = {
        {"folder cannot be made", {WriteStep::CreateFolder, EACCES}},
        {"temporary cannot be opened", {WriteStep::OpenTemporary, EMFILE}},
        {"disk fills up midway", {WriteStep::WriteBytes, ENOSPC, 5}},
        {"disk full at once", {WriteStep::WriteBytes, ENOSPC, 0}},
        {"flush fails", {WriteStep::SyncFile, EIO}},
        {"rename fails", {WriteStep::Rename, EXDEV}},
    };
    const std::string path = PathOf("saveData.json");
    const std::string previous = R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":1})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round ended by writing "next", so the old content is restored before the
        // next fault.
        Put(path, previous);
        // The size check below counts this round's lines, so earlier ones must go first.
        log.Clear();
        Storage::FailNextWrite(c.fault);
        EXPECT_FALSE(Storage::WriteFileAtomic(path, R"({"posX":9,"posY":9,"posZ":9,"nombreEscena":"X","idioma":0})"));
        EXPECT_EQ(Slurp(path), previous);
        EXPECT_EQ(Entries(dir), std::set<std::string>{"saveData.json"});
        // This has to be an ASSERT, since the following lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        // The message must name the destination. A temporary's name starts with a dot, so its path
        // does not contain this one and could not satisfy the search.
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Dump();
        EXPECT_NE(log.Lines()[0].text.find(ErrorText(c.fault.error)), std::string::npos) << log.Dump();
        EXPECT_TRUE(Storage::WriteFileAtomic(path, "next")) << "the fault is used up";
        EXPECT_EQ(Slurp(path), "next");
    }
}

// The armed fault belongs to one write, whether or not its step is reached. The first write fails
// earlier, because its parent is a regular file; if the rename fault survived that, the second
// write would fail for no reason of its own.
TEST_F(StorageFiles, UnreachedFaultDoesNotCarryOver) {
    Put(dir / "blocker", "x");
    Storage::FailNextWrite({WriteStep::Rename, EIO});
    EXPECT_FALSE(Storage::WriteFileAtomic((dir / "blocker" / "f").string(), "a")) << "fails before the rename";
    const std::string path = PathOf("f");
    EXPECT_TRUE(Storage::WriteFileAtomic(path, "b"));
    EXPECT_EQ(Slurp(path), "b");
}

// The folder is synced after the rename, when readers already see the new bytes. Reporting failure
// then would tell the caller that the old content is still there, so the write returns true and
// logs a warning.
TEST_F(StorageFiles, FolderSyncFailureOnlyWarns) {
    const std::string path = PathOf("prefs.json");
    Put(path, "old");
    Storage::FailNextWrite({WriteStep::SyncFolder, EIO});
    EXPECT_TRUE(Storage::WriteFileAtomic(path, "new")) << "the new bytes are already in place";
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, path), 1) << log.Dump();
}

TEST_F(StorageFiles, RealFaultsWithoutHooks) {
    // A data folder whose parent is a regular file cannot be created.
    Put(dir / "blocker", "not a folder");
    const std::string underFile = (dir / "blocker" / "data" / "saveData.json").string();
    EXPECT_FALSE(Storage::WriteFileAtomic(underFile, "x"));
    EXPECT_EQ(Slurp(dir / "blocker"), "not a folder");
    EXPECT_EQ(log.Count(LogLevel::Error, underFile), 1) << log.Dump();

    // A folder standing where the file should go cannot be renamed over.
    fs::create_directories(dir / "taken" / "inner");
    // The inner folder gives the test something to find afterwards, proving that the failed rename
    // left the contents of "taken" alone.
    const std::string taken = (dir / "taken").string();
    EXPECT_FALSE(Storage::WriteFileAtomic(taken, "x"));
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"blocker", "taken"})) << "the temporary file is gone";
    // The colon ties the message to this exact path, not to a longer one that merely begins with
    // it.
    EXPECT_EQ(log.Count(LogLevel::Error, taken + ":"), 1) << log.Dump();

    // A path that names a folder is refused before anything is created.
    EXPECT_FALSE(Storage::WriteFileAtomic((dir / "new").string() + "/", "x"));
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// Saves cut short by a kill leave their temporary file; the next start removes those whose
// process is gone and nothing else.
TEST_F(StorageFiles, StartRemovesTemporariesOfSavesThatNeverFinished) {
    // Obtains the number of a process that has certainly ended. The child leaves through _exit so
    // that it runs none of the parent's exit handlers and flushes no copied output buffers.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // If fork failed, child would be -1, and waitpid would take that to mean any child.
    ASSERT_GT(child, 0);
    // Waiting also reaps the child. Until then it remains a zombie whose process number still
    // counts as in use, and its temporaries would look owned.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string mine = std::to_string(::getpid());
    // A temporary is named as a dot, the target file's name, ".tmp-", the process number, a dash
    // and a decimal number.
    const std::set<std::string> stale = {".saveData.json.tmp-" + gone + "-0", ".prefs.json.tmp-" + gone + "-17"};
    // Near misses that must survive: real files, temporaries of this process and of process 1, and
    // names that break the pattern through a missing leading dot, no final number, a letter after
    // the digits, or no target name before ".tmp-".
    const std::set<std::string> kept = {"saveData.json", "prefs.json", ".saveData.json.tmp-" + mine + "-3",
                                        ".prefs.json.tmp-1-0",  // a process that still runs
                                        "notes.tmp-" + gone + "-1", ".x.tmp-" + gone + "-",
                                        ".x.tmp-" + gone + "-1a", ".tmp-" + gone + "-1"};
    for (const std::string& name : stale) Put(dir / name, "half");
    for (const std::string& name : kept) Put(dir / name, "whole");
    EXPECT_EQ(Storage::RemoveStaleTemporaries(dir.string()), 2);
    EXPECT_EQ(Entries(dir), kept);
    EXPECT_EQ(log.Count(LogLevel::Info, "removed 2 temporary files of interrupted saves"), 1) << log.Dump();
    EXPECT_EQ(Storage::RemoveStaleTemporaries(dir.string()), 0);
    // A data folder that does not exist yet is a normal first start, so it counts as nothing
    // removed and logs nothing.
    EXPECT_EQ(Storage::RemoveStaleTemporaries((dir / "missing").string()), 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "nothing to remove says nothing";
}

// A browser keeps files in memory until flushed: the listener must hear of every change that
// reached the file and of none that did not.
TEST_F(StorageFiles, ChangeListenerHearsOnlyChangesThatHappened) {
    int changes = 0;
    // The lambda refers to a local variable, so the listener must be taken off before this test
    // returns; TearDown does not do that. The checks up to that point are EXPECTs, which let the
    // test run on to it.
    Storage::SetChangeListener([&] { ++changes; });
    EXPECT_TRUE(Storage::WriteFileAtomic(PathOf("prefs.json"), "{}"));
    EXPECT_EQ(changes, 1);
    Storage::FailNextWrite({WriteStep::Rename, EIO});
    EXPECT_FALSE(Storage::WriteFileAtomic(PathOf("prefs.json"), "{\"a\":1}"));
    EXPECT_EQ(changes, 1) << "a failed write changed nothing";
    EXPECT_EQ(Storage::RemoveStaleTemporaries(dir.string()), 0);
    EXPECT_EQ(changes, 1) << "nothing removed, nothing to flush";
    // This process number is far above the largest Linux hands out, so the file counts as
    // abandoned without forking a child.
    Put(dir / ".prefs.json.tmp-999999999-0", "half");
    EXPECT_EQ(Storage::RemoveStaleTemporaries(dir.string()), 1);
    EXPECT_EQ(changes, 2);
    Storage::SetChangeListener(nullptr);
    EXPECT_TRUE(Storage::WriteFileAtomic(PathOf("prefs.json"), "{}"));
    EXPECT_EQ(changes, 2);
}

// A missing file is an ordinary answer, while Failed means something is there but cannot be read
// as a file. A path that runs through a regular file, as in "blocker/file", counts as missing. A
// folder gives Failed, yet FileExists says false for it, because it is not a file.
TEST_F(StorageFiles, ReadTellsMissingFromUnreadable) {
    Put(dir / "empty", "");
    Put(dir / "blocker", "x");
    fs::create_directories(dir / "folder");
    const struct {
        const char* name;
        ReadStatus status;
        bool exists;
    } cases[] = {
        {"empty", ReadStatus::Ok, true},
        {"absent", ReadStatus::Missing, false},
        {"no-such-folder/file", ReadStatus::Missing, false},
        {"blocker/file", ReadStatus::Missing, false},
        {"folder", ReadStatus::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with junk to show that the call overwrites them in all outcomes,
        // including those that read nothing.
        std::string bytes = "stale", error = "stale";
        EXPECT_EQ(Storage::ReadFile(PathOf(c.name), bytes, error), c.status);
        EXPECT_EQ(bytes, "");
        // The error text is filled exactly when the status is Failed; Missing leaves it empty.
        EXPECT_EQ(error.empty(), c.status != ReadStatus::Failed) << error;
        EXPECT_EQ(Storage::FileExists(PathOf(c.name)), c.exists);
    }
    EXPECT_TRUE(log.Lines().empty()) << "reading reports to the caller, not the log:\n" << log.Dump();
}

// Both variables come in as arguments, so the environment need not be touched. XDG is used only
// when it is an absolute path; null, empty and relative values fall through to HOME. With neither
// usable, the result is the relative folder "locura". One trailing slash must not double up:
// "/xdg/" gives "/xdg/locura".
TEST(StorageDataPath, DefaultFollowsXdgThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg", "/home/ana", "/xdg/locura"},
        {"/xdg/", "/home/ana", "/xdg/locura"},
        {"/", "/home/ana", "/locura"},
        {nullptr, "/home/ana", "/home/ana/.local/share/locura"},
        {"", "/home/ana/", "/home/ana/.local/share/locura"},
        {"relative/xdg", "/home/ana", "/home/ana/.local/share/locura"},
        {nullptr, "/", "/.local/share/locura"},
        {nullptr, nullptr, "locura"},
        {"", "", "locura"},
    };
    for (const auto& c : cases) {
        // Null entries are replaced before joining, since appending a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(Storage::DefaultPersistentDataPath(c.xdg, c.home), c.expected);
    }
}

// The platform layer reads the user's environment (or a phone's preference path) and hands
// storage the folder; storage itself reads no environment.
TEST(StorageDataPath, UnsetPathIsThePlatformsFolder) {
    Storage::SetPersistentDataPath("");
    // Set on purpose to a folder that must not show up in the result: if storage read the
    // environment itself, the next check would see "/data/xdg".
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    Storage::SetDefaultPersistentDataPath("");
    EXPECT_EQ(Storage::PersistentDataPath(), "locura") << "no folder from the platform yet";
    Storage::SetDefaultPersistentDataPath("/data/platform/locura/");
    EXPECT_EQ(Storage::PersistentDataPath(), "/data/platform/locura");
    Storage::SetDefaultPersistentDataPath("");
}

// A run of trailing slashes is dropped, but a lone "/" stays. Stripping it would leave an empty
// path, which means "use the default" and not the root folder.
TEST(StorageDataPath, SetPathDropsTrailingSeparators) {
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"/srv/locura", "/srv/locura"},
        {"/srv/locura/", "/srv/locura"},
        {"/srv/locura///", "/srv/locura"},
        {"rel/dir/", "rel/dir"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Storage::SetPersistentDataPath(c.given);
        EXPECT_EQ(Storage::PersistentDataPath(), c.expected);
    }
    Storage::SetDefaultPersistentDataPath("/data/platform/locura");
    Storage::SetPersistentDataPath("");
    EXPECT_EQ(Storage::PersistentDataPath(), "/data/platform/locura") << "empty goes back to the default";
    // These tests have no fixture to tidy up after them, so the platform folder is reset by hand.
    Storage::SetDefaultPersistentDataPath("");
}

} // namespace
} // namespace locura::test
