/*
 * Reads whole files, replaces them atomically and chooses the folder they live in. A write goes
 * through ReplaceFile: create the folder, fill and sync a temporary file beside the target, rename
 * it over the target, then sync the folder. A step that fails up to the rename leaves its reason
 * in `why`, which WriteFileAtomic logs once. Each step also asks for an injected error, held in a
 * file-wide variable that is cleared when the write ends.
 */
#include "engine/core/Storage.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace locura {
namespace {

std::string configuredPath;  // empty: the per-user default
std::optional<WriteFault> pendingFault;
std::function<void()> changeListener;

void TellChange() {
    if (changeListener) changeListener();
}

std::string Reason(int error) { return std::generic_category().message(error); }

std::string WithoutTrailingSeparators(std::string_view dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    return std::string(dir);
}

bool IsSet(const char* value) { return value && *value; }

/// The injected error for `step`, or 0; a fault fires once.
int TakeFault(WriteStep step) {
    // A fault meant for another step stays pending, so each step can ask without using up one that
    // is not its own.
    if (!pendingFault || pendingFault->step != step) return 0;
    int error = pendingFault->error;
    pendingFault.reset();
    return error;
}

/// How many bytes a write may put down before an injected fault stops it.
size_t WriteLimit(size_t size) {
    if (!pendingFault || pendingFault->step != WriteStep::WriteBytes) return size;
    return std::min(size, pendingFault->bytesBeforeFailure);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    // With a fault of 4 bytes and a text of 10, the loop puts down 4 bytes and the fault is taken
    // after it. Without a fault the limit is the full size.
    const size_t limit = WriteLimit(bytes.size());
    size_t done = 0;
    while (done < limit) {
        // write may accept fewer bytes than asked, so each round goes on from `done`. A call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error = errno, false;
        done += static_cast<size_t>(n);
    }
    error = TakeFault(WriteStep::WriteBytes);
    return error == 0;
}

bool SyncFile(int fd, int& error) {
    error = TakeFault(WriteStep::SyncFile);
    if (error) return false;
    if (::fsync(fd) != 0) return error = errno, false;
    return true;
}

bool CreateFolder(const std::string& folder, std::string& why) {
    if (int injected = TakeFault(WriteStep::CreateFolder)) return why = "creating its folder: " + Reason(injected), false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return why = "creating its folder: " + ec.message(), false;
    return true;
}

/// Opens a new file beside the target; its name is hidden and unique to this process.
int OpenTemporary(const std::string& folder, const std::string& name, std::string& tempPath, std::string& why) {
    // The counter goes up on every attempt, so a retry or a later write in this process gets a new
    // name.
    static unsigned counter = 0;
    if (int injected = TakeFault(WriteStep::OpenTemporary)) {
        why = "creating a temporary file: " + Reason(injected);
        return -1;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = folder + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes open fail with EEXIST when the name is taken, so a file left by an earlier
        // process with the same id is not overwritten. That case tries the next number; any other
        // error ends the loop.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    why = "creating a temporary file: " + Reason(errno);
    return -1;
}

/// Writes, syncs and closes the temporary file; the descriptor is closed either way.
bool FillTemporary(int fd, std::string_view bytes, std::string& why) {
    int error = 0;
    bool ok = WriteAll(fd, bytes, error);
    if (!ok) why = "writing: " + Reason(error);
    // The bytes must be on disk before the rename. Otherwise a power cut could leave the target's
    // name on a file whose contents never arrived.
    if (ok && !SyncFile(fd, error)) {
        ok = false;
        why = "flushing to disk: " + Reason(error);
    }
    // close can report a late write error, so it counts as a failure too, but it does not replace
    // an earlier reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "closing: " + Reason(errno);
    }
    return ok;
}

bool RenameOver(const std::string& from, const std::string& to, std::string& why) {
    int error = TakeFault(WriteStep::Rename);
    // Both names are in the same folder, and rename swaps the target in one step: a reader opens
    // either the old file or the new one.
    if (!error && ::rename(from.c_str(), to.c_str()) != 0) error = errno;
    if (error) return why = "replacing the old file: " + Reason(error), false;
    return true;
}

/// The process id in a temporary file's name ".<file>.tmp-<pid>-<n>", or 0 for any other name.
long TemporaryOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // The last mark counts, since the file's own name may contain ".tmp-" as well. At least one
    // character must stand between the leading dot and the mark.
    size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark < 2) return 0;
    size_t dash = name.find('-', mark + 5);
    if (dash == std::string::npos) return 0;
    auto digits = [&](size_t from, size_t to) {
        return to > from && std::all_of(name.begin() + static_cast<long>(from), name.begin() + static_cast<long>(to),
                                        [](char c) { return c >= '0' && c <= '9'; });
    };
    // In ".save.json.tmp-123-4" the mark is at 10 and the dash at 18, so the id is the 3 digits
    // from 15 on. The limit of 9 digits keeps stol within a 32-bit long.
    if (!digits(mark + 5, dash) || !digits(dash + 1, name.size()) || dash - mark - 5 > 9) return 0;
    return std::stol(name.substr(mark + 5, dash - mark - 5));
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
// belongs to someone else.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

/// Makes the rename itself durable. Only warns: by now the new bytes are in place.
void SyncFolder(const std::string& folder, const std::string& path) {
    int error = TakeFault(WriteStep::SyncFolder);
    if (!error) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) error = errno;
        else {
            if (::fsync(fd) != 0) error = errno;
            ::close(fd);
        }
    }
    if (error) Log::Warn("Storage: wrote " + path + " but could not sync its folder: " + Reason(error));
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    // A path that ends in a slash has an empty file name.
    if (name.empty()) return why = "the path names a folder, not a file", false;
    // A bare file name has no parent path, so the temporary file goes into the working folder.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    if (!CreateFolder(folder, why)) return false;
    std::string tempPath;
    int fd = OpenTemporary(folder, name, tempPath, why);
    if (fd < 0) return false;
    // The rename runs only if the fill succeeded, and nothing before it touches the target. So on
    // either failure removing the temporary file is all the cleanup needed.
    if (!FillTemporary(fd, bytes, why) || !RenameOver(tempPath, path, why)) {
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncFolder(folder, path);
    return true;
}

} // namespace

void Storage::SetPersistentDataPath(std::string_view dir) { configuredPath = WithoutTrailingSeparators(dir); }

std::string Storage::PersistentDataPath() {
    if (!configuredPath.empty()) return configuredPath;
    return DefaultPersistentDataPath();
}

static std::string& PlatformDefaultPath() {
    static std::string path;
    return path;
}

std::string Storage::DefaultPersistentDataPath() {
    return PlatformDefaultPath().empty() ? "locura" : PlatformDefaultPath();
}

void Storage::SetDefaultPersistentDataPath(std::string_view dir) { PlatformDefaultPath() = WithoutTrailingSeparators(dir); }

std::string Storage::DefaultPersistentDataPath(const char* xdgDataHome, const char* home) {
    // A relative value is passed over and HOME is tried next.
    if (IsSet(xdgDataHome) && xdgDataHome[0] == '/') {
        std::string base = WithoutTrailingSeparators(xdgDataHome);
        // A base of "/" is handled apart, or the result would start with two slashes.
        return base == "/" ? "/locura" : base + "/locura";
    }
    if (IsSet(home)) {
        std::string base = WithoutTrailingSeparators(home);
        return (base == "/" ? "" : base) + "/.local/share/locura";
    }
    return "locura";
}

ReadStatus Storage::ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    error.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path before the last is a file, so nothing can be at
        // `path`.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        error = Reason(errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    // Opening a folder for reading succeeds on POSIX systems, so it is caught here and reported as
    // EISDIR.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = Reason(EISDIR);
        return ReadStatus::Failed;
    }
    char buffer[16384];
    // Reads until the end of the file rather than trusting a size taken beforehand, so a file that
    // grows meanwhile is read on.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The reason is taken before close, which may change errno.
            error = Reason(errno);
            ::close(fd);
            // A failed read hands back no partial contents.
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool Storage::FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Storage::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    std::string why;
    bool written = ReplaceFile(path, bytes, why);
    pendingFault.reset();  // a fault for a step this write never reached does not carry over
    if (written) {
        TellChange();
        return true;
    }
    Log::Error("Storage: could not write " + path + ": " + why);
    return false;
}

void Storage::SetChangeListener(std::function<void()> listener) { changeListener = std::move(listener); }

int Storage::RemoveStaleTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets `ec`, so the loop does not start and the result is 0.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        long pid = TemporaryOwner(it->path().filename().string());
        // The test for 0 must come first: kill with id 0 addresses the caller's own process group,
        // so other files would look like they had a running owner.
        if (pid <= 0 || pid == ::getpid() || ProcessRuns(pid)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0) TellChange();
    if (removed > 0)
        Log::Info("Storage: removed " + std::to_string(removed) + " temporary files of interrupted saves in " + folder);
    return removed;
}

void Storage::FailNextWrite(WriteFault fault) { pendingFault = fault; }
void Storage::ClearWriteFault() { pendingFault.reset(); }

} // namespace locura
