// Files::WriteAtomic of a save-sized file (~1 KB) beside the bare system calls: write,
// fsync, rename, and the same plus the directory fsync that WriteAtomic also does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"

namespace {

// Each benchmark makes its own temporary directory and a 1024-byte buffer before its timed loop,
// then replaces the same file on every pass. The directory object removes the directory when the
// benchmark function returns, including on the early returns for a failed step.
struct FilesBenchDir {
  std::string path;
  FilesBenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mf-files-bench-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so on success pattern holds the real name. An
    // empty path marks failure and makes the destructor skip the removal.
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~FilesBenchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::vector<uint8_t> SaveSizedBytes() {
  std::vector<uint8_t> bytes(1024);
  // The cast keeps the low 8 bits: i = 20 gives 260, stored as 4.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13);
  return bytes;
}

void BM_FilesWriteAtomic(benchmark::State& state) {
  FilesBenchDir dir;
  const std::string path = dir.path + "/SaveData.dat";
  const std::vector<uint8_t> bytes = SaveSizedBytes();
  std::string err;
  for (auto _ : state)
    if (!engine::Files::WriteAtomic(path, bytes, err)) return state.SkipWithError(err.c_str());
}

void BM_FilesBareWriteFsyncRename(benchmark::State& state) {
  const bool syncDir = state.range(0) != 0;
  FilesBenchDir dir;
  const std::string path = dir.path + "/SaveData.dat";
  const std::string temp = path + ".tmp";
  const std::vector<uint8_t> bytes = SaveSizedBytes();
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The tests run left to right, so fsync is reached only after a full write; a short write
    // counts as failure.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      return state.SkipWithError("write failed");
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) return state.SkipWithError("rename failed");
    // The rename changes the directory's entries, which fsync on the file does not cover.
    if (syncDir) {
      int dfd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(dfd);
      ::close(dfd);
    }
  }
}

}  // namespace

BENCHMARK(BM_FilesWriteAtomic);
BENCHMARK(BM_FilesBareWriteFsyncRename)->ArgName("dirsync")->Arg(0)->Arg(1);
