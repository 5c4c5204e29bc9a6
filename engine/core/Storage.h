// Storage: the persistent data directory (save file, preferences) and whole-file access to it.
// Files are replaced atomically, so a crash or a full disk never leaves a half-written file.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace locura {

/// Outcome of a whole-file read: a file that is not there is not an error; one that is there
/// but cannot be read is.
enum class ReadStatus { Ok, Missing, Failed };

/// The steps of an atomic replace, in order; a test may make one of them fail.
enum class WriteStep { CreateFolder, OpenTemporary, WriteBytes, SyncFile, Rename, SyncFolder };

/// A fault for the next atomic write: `step` fails with the system error `error`. At WriteBytes
/// the first `bytesBeforeFailure` bytes reach the temporary file first, as on a disk that fills up.
struct WriteFault {
    WriteStep step;
    int error;
    size_t bytesBeforeFailure = 0;
};

class Storage {
public:
    /// Sets the persistent data directory (the app passes --data-dir). Trailing separators are
    /// dropped; an empty text goes back to the per-user default. The folder is not created here
    /// but by the first write into it.
    static void SetPersistentDataPath(std::string_view dir);
    /// The persistent data directory without a trailing separator: callers append "/name".
    static std::string PersistentDataPath();
    /// The per-user folder used when none is set: the one the platform layer gave
    /// (SetDefaultPersistentDataPath), else "locura" in the working folder.
    static std::string DefaultPersistentDataPath();
    /// The platform layer's per-user data folder (the app sets it at start-up).
    static void SetDefaultPersistentDataPath(std::string_view dir);
    /// The desktop rule over given values (null or empty means unset): `$XDG_DATA_HOME/locura`,
    /// else `$HOME/.local/share/locura`, else "locura". A relative XDG_DATA_HOME is ignored, as
    /// the XDG rules require.
    static std::string DefaultPersistentDataPath(const char* xdgDataHome, const char* home);

    /// Reads the whole file into `bytes`. Missing when nothing is at `path` (or a folder on the way
    /// is missing); Failed with the reason in `error` when something is there but cannot be read.
    static ReadStatus ReadFile(const std::string& path, std::string& bytes, std::string& error);
    /// True when `path` is a regular file (or a link to one).
    static bool FileExists(const std::string& path);

    /// Replaces `path` with exactly `bytes`: a temporary file beside it is written, synced and
    /// renamed over the target, then the folder is synced. Missing folders are created. On failure
    /// the temporary file is removed, the previous file stays as it was, one ERROR names the path
    /// and the reason, and the result is false. A folder sync that fails after the rename only
    /// warns: the new bytes are in place, so false always means "the old file is untouched".
    static bool WriteFileAtomic(const std::string& path, std::string_view bytes);

    /// Removes, from `folder`, the temporary files of atomic writes whose process is gone (a
    /// save cut short by a kill or a power cut): names ".<file>.tmp-<pid>-<n>". Files of this
    /// process and of processes still running stay. Returns how many went; says so in one INFO.
    static int RemoveStaleTemporaries(const std::string& folder);

    /// Called after every write that replaced a file and every removal of stale temporaries:
    /// where files live in memory until flushed (a browser's storage), the platform flushes
    /// there, so a save is kept even if the page is closed right after. Empty: nothing is called.
    static void SetChangeListener(std::function<void()> listener);

    /// Test hook: the next WriteFileAtomic (only that one) meets `fault`.
    static void FailNextWrite(WriteFault fault);
    static void ClearWriteFault();
};

} // namespace locura
