#pragma once
// Persistent files in the app's data directory.
//
// Paths are built by the game from PersistentDataPath() and fixed file names (DataFile
// helps); no part of a path ever comes from file contents or other outside input. All
// operations are synchronous, report failures instead of throwing, and never delete a
// file that holds data: a replaced file is replaced atomically, a damaged one is moved
// aside.
//
// POSIX only (Linux, Android, macOS). The data directory is the current world's
// (engine/core/Services.h); one thread per world, except WriteAtomic, which the save writer
// runs on its own thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  // The directory the app keeps its data in, without a trailing '/' (so "<dir>/Name" joins
  // directly). "." until the front end sets it.
  static const std::string& PersistentDataPath();
  // Sets the data directory, creating it (and its parents) if needed. Returns false, keeping
  // the old setting, when dir is empty or cannot be created.
  static bool SetPersistentDataPath(const std::string& dir);
  // "<PersistentDataPath>/<fileName>", or "" when fileName is not a plain file name (empty,
  // ".", "..", or containing '/' or a NUL).
  static std::string DataFile(std::string_view fileName);

  // True when anything exists at path (a file, a directory, ...), following symbolic links.
  // A loader that then fails to read it moves it aside.
  static bool Exists(const std::string& path);

  // Reads a whole regular file into out. On failure returns false, fills err and leaves out
  // empty. Files larger than maxBytes are refused (err says so).
  static constexpr size_t kDefaultMaxRead = size_t{64} << 20;
  static bool ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string& err, size_t maxBytes = kDefaultMaxRead);

  // Why a read failed: the file could not be read at this moment (permissions, an I/O
  // error, too many open files...: the bytes may be fine) or what is there is not a file
  // we could take (not a regular file, too large).
  enum class ReadFailure { None, CannotReadNow, NotAFile };
  // ReadAll that also says which kind of failure it was.
  static ReadFailure Read(const std::string& path, std::vector<uint8_t>& out, std::string& err,
                          size_t maxBytes = kDefaultMaxRead);

  // Replaces path with bytes so that a crash at any moment leaves either the old or the new
  // file, never a mix: writes "<path>.tmp-<pid>-<n>" in the same directory, fsyncs it,
  // renames it over path and fsyncs the directory. On failure returns false and fills err;
  // before the rename the old file is untouched and the temporary file is removed. (If only
  // the final directory sync fails, path already holds the new bytes and err says so.)
  static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& err);
  static bool WriteAtomic(const std::string& path, std::string_view bytes, std::string& err);

  // Removes a file; true when it is gone (or was never there).
  static bool RemoveFile(const std::string& path, std::string& err);

  // Renames path (a file or directory) to "<path>.<reasonTag>-<n>" with the smallest n >= 1
  // that names nothing yet; never replaces anything and never deletes. reasonTag keeps only
  // letters, digits, '-' and '_' (others become '_'; empty becomes "aside"). Returns the new
  // path, or "" (and logs why) when nothing was moved.
  static std::string MoveAside(const std::string& path, std::string_view reasonTag);

  // Removes the temporary files WriteAtomic leaves behind when the process is killed in the
  // middle of a write: "<path>.tmp-<digits>-<digits>" next to path. Only safe while this
  // process is the only writer in the directory (see LockDataDirectory). Returns how many
  // were removed.
  static int RemoveStaleTemporaries(const std::string& path);

  // Takes an exclusive lock on a data directory for the current game (the lock belongs to
  // its runtime, see engine/core/Services.h, and ends with it or at UnlockDataDirectory;
  // a game holds one lock, so locking another directory releases its earlier one), so a
  // second copy of the app on the same directory can tell, in another process or in this
  // one. Returns Locked, Busy (another copy holds it) or Unavailable (the lock cannot be
  // taken here, err says why; the caller may go on without it).
  enum class LockResult { Locked, Busy, Unavailable };
  static LockResult LockDataDirectory(const std::string& dir, std::string& err);
  // Releases the current game's lock, if it holds one.
  static void UnlockDataDirectory();

  // Test hook: makes the next operations of one kind fail with an errno value, as a full
  // disk (ENOSPC), a read-only file system (EROFS) or a bad sector (EIO) would. 0 clears it.
  // With onlyPath, only that file is affected (reads: that path; writes: to that path).
  // Affects this process only, never a file's contents.
  enum class Fault { Read, Write };
  static void InjectFaultForTesting(Fault kind, int errnoValue, const std::string& onlyPath = "");

  // Test hook, a power loss in miniature: from now on, remembers what a power loss would
  // leave of each file this process writes or removes: what WriteAtomic made durable, else
  // what the file held when first touched (RemoveFile syncs nothing; a removal becomes
  // durable with a later WriteAtomic in its directory). With durableWrites
  // >= 0 the power goes after that many more WriteAtomic calls: nothing after them counts.
  static void TrackDurabilityForTesting(int durableWrites = -1);
  // Puts every file touched since TrackDurabilityForTesting back to what a power loss now
  // would leave, and stops tracking.
  static void LosePowerForTesting();
};

}  // namespace engine
