#include "engine/platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Services.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// The current game's data directory (a slot of its runtime, see engine/core/Services.h).
struct DataPath {
  static constexpr bool kOwnedByRuntime = true;
  std::string path = ".";
};
std::string& DataPathStorage() { return Services::Current().Get<DataPath>().path; }

std::string ErrnoText(int e) { return std::strerror(e); }

struct InjectedFault {
  std::mutex mutex;
  int errnoValue = 0;
  std::string onlyPath;
};
InjectedFault g_readFault, g_writeFault;

int FaultFor(InjectedFault& f, const std::string& path) {
  std::lock_guard lock(f.mutex);
  return f.errnoValue != 0 && (f.onlyPath.empty() || f.onlyPath == path) ? f.errnoValue : 0;
}
// The test hook's record of what a power loss would leave: for each file touched since
// tracking began, its durable contents (nullopt: no file) and whether it has been removed
// since without a sync of its directory.
struct DurableFile {
  std::optional<std::vector<uint8_t>> bytes;
  bool removalPending = false;
};
struct Durability {
  std::mutex mutex;
  bool tracking = false;
  int durableWritesLeft = -1;  // the power goes after this many more (-1: at LosePower)
  std::map<std::string, DurableFile> files;
};
Durability& Tracked() {
  static auto* d = new Durability();  // never destroyed: the save writer may outlive statics
  return *d;
}
std::string DirectoryOf(const std::string& path);
// Before a change that syncs nothing: the file's durable state is what it held until now.
// (Called with d.mutex held.)
void NoteUnsyncedLocked(Durability& d, const std::string& path, bool removal) {
  auto [it, fresh] = d.files.try_emplace(path);
  if (fresh) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      std::vector<uint8_t> bytes;
      std::string ignored;
      if (Files::ReadAll(path, bytes, ignored)) it->second.bytes = std::move(bytes);
    }
  }
  if (d.durableWritesLeft != 0) it->second.removalPending = removal;
}
void NoteUnsyncedChange(const std::string& path, bool removal) {
  Durability& d = Tracked();
  std::lock_guard lock(d.mutex);
  if (d.tracking) NoteUnsyncedLocked(d, path, removal);
}
// After WriteAtomic: the file holds these bytes durably, and the directory sync made every
// removal in its directory durable too. Once the power has gone, nothing reaches the disk.
void NoteDurableWrite(const std::string& path, std::span<const uint8_t> bytes) {
  Durability& d = Tracked();
  std::lock_guard lock(d.mutex);
  if (!d.tracking) return;
  if (d.durableWritesLeft == 0) return;  // noted before the rename: it keeps what it held
  if (d.durableWritesLeft > 0) --d.durableWritesLeft;
  const std::string dir = DirectoryOf(path);
  for (auto& [name, f] : d.files)
    if (f.removalPending && DirectoryOf(name) == dir) f = DurableFile{};
  d.files[path] = DurableFile{std::vector<uint8_t>(bytes.begin(), bytes.end()), false};
}

// The lock on the current game's data directory (one per runtime, see
// engine/core/Services.h): released when the game unlocks it or its runtime ends.
struct DataDirectoryLock {
  static constexpr bool kOwnedByRuntime = true;
  int fd = -1;
  ~DataDirectoryLock() { Release(); }
  void Release() {
    if (fd < 0) return;
    ::close(fd);  // releases the lock
    fd = -1;
  }
};
DataDirectoryLock& CurrentLock() { return Services::Current().Get<DataDirectoryLock>(); }

// The directory part of a path as given ("." for a bare name, "/" for a name at the root).
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushes a directory's entries (a rename in it) to disk. Returns 0 or an errno value;
// file systems that cannot sync a directory (EINVAL) count as success.
int SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int rc = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL) rc = errno;
    break;
  }
  ::close(fd);
  return rc;
}

bool WriteFully(int fd, const uint8_t* data, size_t size, int& error) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Renames `from` to `to` only if `to` does not exist. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The file system cannot rename without replacing: check first (the app is the only
  // writer in its data directory, so nothing appears between the check and the rename).
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

const std::string& Files::PersistentDataPath() { return DataPathStorage(); }

bool Files::SetPersistentDataPath(const std::string& dir) {
  if (dir.empty()) return false;
  std::string clean = dir;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(clean, ec);
  if (ec || !std::filesystem::is_directory(clean, ec)) {
    Log::Write("Files: cannot use " + clean + " as the data directory" + (ec ? ": " + ec.message() : ""));
    return false;
  }
  DataPathStorage() = clean;
  return true;
}

std::string Files::DataFile(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return {};
  const std::string& dir = PersistentDataPath();
  return dir == "/" ? "/" + std::string(fileName) : dir + "/" + std::string(fileName);
}

bool Files::Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string& err, size_t maxBytes) {
  return Read(path, out, err, maxBytes) == ReadFailure::None;
}

Files::ReadFailure Files::Read(const std::string& path, std::vector<uint8_t>& out, std::string& err, size_t maxBytes) {
  constexpr ReadFailure kNow = ReadFailure::CannotReadNow;
  constexpr ReadFailure kNotAFile = ReadFailure::NotAFile;
  out.clear();
  if (int e = FaultFor(g_readFault, path)) {
    err = "cannot open " + path + ": " + ErrnoText(e);
    return kNow;
  }
  // Non-blocking: opening a FIFO (or a device) in the file's place must not wait for a
  // writer forever; the check below refuses it. Reads of a regular file ignore the flag.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int e = errno;
    err = "cannot open " + path + ": " + ErrnoText(e);
    // A directory or a symbolic link loop in the file's place is not a file to read; every
    // other refusal (permissions, I/O, no memory, too many files) may pass.
    return e == EISDIR || e == ELOOP || e == ENXIO ? kNotAFile : kNow;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    err = "cannot inspect " + path + ": " + ErrnoText(errno);
    ::close(fd);
    return kNow;
  }
  if (!S_ISREG(st.st_mode)) {
    err = path + " is not a regular file";
    ::close(fd);
    return kNotAFile;
  }
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    err = path + " is too large (" + std::to_string(st.st_size) + " bytes)";
    ::close(fd);
    return kNotAFile;
  }
  // Read to the end rather than trusting the size (the file may change while we read).
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (out.size() > maxBytes) {
        err = path + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
        out.clear();
        ::close(fd);
        return kNotAFile;
      }
      out.resize(std::min(maxBytes + 1, out.size() * 2));
    }
    ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = "cannot read " + path + ": " + ErrnoText(errno);
      out.clear();
      ::close(fd);
      return kNow;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  if (used > maxBytes) {
    err = path + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
    out.clear();
    return kNotAFile;
  }
  out.resize(used);
  return ReadFailure::None;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string& err) {
  return WriteAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), err);
}

bool Files::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& err) {
  static std::atomic<unsigned> counter{0};
  if (path.empty()) {
    err = "empty path";
    return false;
  }
  // A fresh, exclusive temporary name per write: a leftover from a killed process is never
  // reused, and two writers never share a temporary file.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) {
      err = "cannot create " + temp + ": " + ErrnoText(errno);
      return false;
    }
  }
  if (fd < 0) {
    err = "cannot create a temporary file next to " + path;
    return false;
  }
  auto fail = [&](const std::string& what, int e) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    ::unlink(temp.c_str());
    err = what + ": " + ErrnoText(e);
    return false;
  };
  int e = FaultFor(g_writeFault, path);
  if (e != 0) return fail("cannot write " + temp, e);
  if (!WriteFully(fd, bytes.data(), bytes.size(), e)) return fail("cannot write " + temp, e);
  if ((e = SyncFile(fd)) != 0) return fail("cannot sync " + temp, e);
  int closeResult = ::close(fd);
  fd = -1;
  if (closeResult != 0) return fail("cannot close " + temp, errno);
  NoteUnsyncedChange(path, false);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno);
  if ((e = SyncDirectory(DirectoryOf(path))) != 0) {
    err = path + " was replaced but its directory could not be synced: " + ErrnoText(e);
    return false;
  }
  NoteDurableWrite(path, bytes);
  return true;
}

bool Files::RemoveFile(const std::string& path, std::string& err) {
  NoteUnsyncedChange(path, true);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  err = "cannot remove " + path + ": " + ErrnoText(errno);
  return false;
}

std::string Files::MoveAside(const std::string& path, std::string_view reasonTag) {
  std::string tag;
  for (char c : reasonTag) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    tag.push_back(keep ? c : '_');
  }
  if (tag.empty()) tag = "aside";
  for (int n = 1; n < 100000; ++n) {
    std::string target = path + "." + tag + "-" + std::to_string(n);
    int rc = RenameNoReplace(path, target);
    if (rc == EEXIST || rc == ENOTEMPTY) continue;
    if (rc != 0) {
      Log::Write("Files: could not move " + path + " aside: " + ErrnoText(rc));
      return {};
    }
    SyncDirectory(DirectoryOf(path));
    return target;
  }
  Log::Write("Files: could not move " + path + " aside: no free name");
  return {};
}

int Files::RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const size_t slash = path.find_last_of('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    // Exactly "<digits>-<digits>" after the prefix: the names WriteAtomic makes.
    std::string_view rest = name.substr(prefix.size());
    size_t dash = rest.find('-');
    auto digits = [](std::string_view t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos; };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) continue;
    std::string full = dir + "/" + std::string(name);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  if (removed > 0) SyncDirectory(dir);
  return removed;
}

Files::LockResult Files::LockDataDirectory(const std::string& dir, std::string& err) {
  UnlockDataDirectory();
  // The directory itself carries the lock: nothing has to be created in it, so a read-only
  // directory can be locked too. The lock ends with the process, however it ends.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A directory we may write and enter but not list: the lock goes on a file in it
    // instead (every copy meets the same permissions, so every copy locks the same thing).
    fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  }
  if (fd < 0) {
    err = "cannot open " + dir + ": " + ErrnoText(errno);
    return LockResult::Unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      err = "another process holds the lock on " + dir;
      return LockResult::Busy;
    }
    err = "cannot lock " + dir + ": " + ErrnoText(e);
    return LockResult::Unavailable;
  }
  CurrentLock().fd = fd;
  return LockResult::Locked;
}

void Files::UnlockDataDirectory() { CurrentLock().Release(); }

void Files::InjectFaultForTesting(Fault kind, int errnoValue, const std::string& onlyPath) {
  InjectedFault& f = kind == Fault::Read ? g_readFault : g_writeFault;
  std::lock_guard lock(f.mutex);
  f.errnoValue = errnoValue;
  f.onlyPath = onlyPath;
}

void Files::TrackDurabilityForTesting(int durableWrites) {
  Durability& d = Tracked();
  std::lock_guard lock(d.mutex);
  d.tracking = true;
  d.durableWritesLeft = durableWrites;
  d.files.clear();
}

void Files::LosePowerForTesting() {
  Durability& d = Tracked();
  std::lock_guard lock(d.mutex);
  for (auto& [path, f] : d.files) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!f.bytes) continue;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) continue;
    if (!f.bytes->empty()) std::fwrite(f.bytes->data(), 1, f.bytes->size(), out);
    std::fclose(out);
  }
  d.files.clear();
  d.tracking = false;
}

}  // namespace engine
