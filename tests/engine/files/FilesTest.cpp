#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Files;
using engine::LogCapture;
using mftest::TempDir;
namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Restores the data directory setting a test changes.
struct DataPathGuard {
  std::string saved = Files::PersistentDataPath();
  ~DataPathGuard() { Files::SetPersistentDataPath(saved); }
};

TEST(Files, DataDirectoryAndDataFileNames) {
  DataPathGuard guard;
  TempDir dir;
  EXPECT_FALSE(Files::SetPersistentDataPath(""));
  ASSERT_TRUE(Files::SetPersistentDataPath(dir / "a/b//"));
  EXPECT_EQ(Files::PersistentDataPath(), dir / "a/b");
  EXPECT_TRUE(fs::is_directory(dir / "a/b"));
  EXPECT_EQ(Files::PersistentDataPath() + "/SaveData.dat", Files::DataFile("SaveData.dat"));

  for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("../x"),
                               std::string_view("sub/x"), std::string_view("/etc"), std::string_view("a\0b", 3)}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_EQ(Files::DataFile(bad), "");
  }

  // A file in the way: the setting stays as it was.
  WriteText(dir / "file", "x");
  LogCapture log;
  EXPECT_FALSE(Files::SetPersistentDataPath(dir / "file"));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Files::PersistentDataPath(), dir / "a/b");
}

TEST(Files, WriteAtomicReplacesTheFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "SaveData.dat";
  std::string err;
  EXPECT_FALSE(Files::Exists(path));
  ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("first version"), err)) << err;
  EXPECT_TRUE(Files::Exists(path));
  ASSERT_TRUE(Files::WriteAtomic(path, std::string_view("second"), err)) << err;

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Files::ReadAll(path, bytes, err)) << err;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SaveData.dat"});

  std::vector<uint8_t> big(300000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(Files::WriteAtomic(path, big, err)) << err;
  ASSERT_TRUE(Files::ReadAll(path, bytes, err)) << err;
  EXPECT_TRUE(bytes == big);

  ASSERT_TRUE(Files::WriteAtomic(path, std::span<const uint8_t>(), err)) << err;
  ASSERT_TRUE(Files::ReadAll(path, bytes, err)) << err;
  EXPECT_TRUE(bytes.empty());
}

TEST(Files, ReadAllReportsWhatItCannotRead) {
  TempDir dir;
  WriteText(dir / "big", std::string(1000, 'x'));
  fs::create_directory(dir / "folder");
  struct Case {
    const char* name;
    size_t maxBytes;
    const char* errPart;
  } cases[] = {
      {"missing", Files::kDefaultMaxRead, "cannot open"},
      {"folder", Files::kDefaultMaxRead, "not a regular file"},
      {"big", 999, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out = {1, 2, 3};
    std::string err;
    EXPECT_FALSE(Files::ReadAll(dir / c.name, out, err, c.maxBytes));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find(c.errPart), std::string::npos) << err;
  }
  std::vector<uint8_t> out;
  std::string err;
  EXPECT_TRUE(Files::ReadAll(dir / "big", out, err, 1000)) << err;
  EXPECT_EQ(out.size(), 1000u);
}

TEST(Files, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TempDir dir;
  std::string err;

  // The target is a directory: nothing can be renamed over it.
  fs::create_directories(dir / "SaveData.dat/inside");
  EXPECT_FALSE(Files::WriteAtomic(dir / "SaveData.dat", std::string_view("new"), err));
  EXPECT_NE(err.find("cannot replace"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir / "SaveData.dat/inside"));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SaveData.dat"});

  // The directory does not exist.
  EXPECT_FALSE(Files::WriteAtomic(dir / "missing/SaveData.dat", std::string_view("new"), err));
  EXPECT_NE(err.find("cannot create"), std::string::npos) << err;

  // The write itself fails half way (a file size limit, which binds even root): run it in a
  // child so the limit does not leak into the test process.
  const std::string path = dir / "limited.dat";
  WriteText(path, "old version");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    std::string childErr;
    std::vector<uint8_t> bytes(100000, 'n');
    bool ok = Files::WriteAtomic(path, bytes, childErr);
    ::_exit(ok ? 11 : (childErr.find("cannot write") != std::string::npos ? 0 : 12));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(path), "old version");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"SaveData.dat", "limited.dat"}));
}

TEST(Files, AFailedWriteInAReadOnlyDirectoryKeepsTheOldFile) {
  TempDir dir;
  const std::string sub = dir / "ro";
  fs::create_directory(sub);
  WriteText(sub + "/SaveData.dat", "old");
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod(sub.c_str(), 0555);
  // Root ignores directory permissions: write as an unprivileged user in a child then.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    std::string err;
    bool ok = Files::WriteAtomic(sub + "/SaveData.dat", std::string_view("new"), err);
    ::_exit(ok ? 11 : (err.find("cannot create") != std::string::npos ? 0 : 12));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::chmod(sub.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(sub + "/SaveData.dat"), "old");
  EXPECT_EQ(Names(sub), std::vector<std::string>{"SaveData.dat"});
}

TEST(Files, MoveAsideNeverReplacesAnEarlierAsideFile) {
  TempDir dir;
  const std::string path = dir / "SaveData.dat";
  WriteText(path, "one");
  EXPECT_EQ(Files::MoveAside(path, "bad"), path + ".bad-1");
  EXPECT_FALSE(Files::Exists(path));
  WriteText(path, "two");
  WriteText(path + ".bad-2", "someone else's");  // taken: skipped
  EXPECT_EQ(Files::MoveAside(path, "bad"), path + ".bad-3");
  fs::create_directory(path);  // a directory in the file's place moves aside too
  EXPECT_EQ(Files::MoveAside(path, "bad"), path + ".bad-4");
  EXPECT_EQ(ReadText(path + ".bad-1"), "one");
  EXPECT_EQ(ReadText(path + ".bad-2"), "someone else's");
  EXPECT_EQ(ReadText(path + ".bad-3"), "two");
  EXPECT_TRUE(fs::is_directory(path + ".bad-4"));

  // The tag cannot steer the name out of its file's place.
  WriteText(path, "three");
  EXPECT_EQ(Files::MoveAside(path, "../x/y"), path + ".___x_y-1");
  WriteText(path, "four");
  EXPECT_EQ(Files::MoveAside(path, ""), path + ".aside-1");

  LogCapture log;
  EXPECT_EQ(Files::MoveAside(dir / "nothing-here", "bad"), "");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("Files: could not move " + (dir / "nothing-here") + " aside: ", 0), 0u);
}

// One complete version of the file: a header naming the version and the length, then a
// payload that depends on both, so a torn or mixed file cannot pass for a version.
std::string MakeVersion(uint32_t version) {
  size_t length = 500 + (version * 7919u) % 40000u;
  std::string text = "version " + std::to_string(version) + " length " + std::to_string(length) + "\n";
  for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + (version + i * 31) % 26));
  return text;
}

bool IsCompleteVersion(const std::string& text, uint32_t& version) {
  unsigned long long v = 0, length = 0;
  if (std::sscanf(text.c_str(), "version %llu length %llu", &v, &length) != 2) return false;
  version = static_cast<uint32_t>(v);
  return text == MakeVersion(version);
}

// A child replaces the file in a loop; it is killed at a random moment, many times over.
// The file must always be one complete version, never a mix or a truncated one.
TEST(Files, AKillAtAnyMomentLeavesOneCompleteVersion) {
  TempDir dir;
  const std::string path = dir / "SaveData.dat";
  std::string err;
  ASSERT_TRUE(Files::WriteAtomic(path, MakeVersion(0), err)) << err;
  std::mt19937 rng(77);
  int changed = 0;
  uint32_t last = 0;
  for (int round = 1; round <= 200; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string childErr;
      for (uint32_t v = static_cast<uint32_t>(round) * 100000u;; ++v)
        if (!Files::WriteAtomic(path, MakeVersion(v), childErr)) ::_exit(1);
    }
    if (round % 2 == 0) {
      // Every other round lets the child replace the file at least once first (however slow
      // the disk), so the kills land on writers that are well under way.
      for (int i = 0; i < 5000; ++i) {
        uint32_t now = 0;
        if (IsCompleteVersion(ReadText(path), now) && now != last) break;
        ::usleep(1000);
      }
    }
    ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(rng));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;

    uint32_t version = 0;
    ASSERT_TRUE(IsCompleteVersion(ReadText(path), version)) << "round " << round;
    if (version != last) ++changed;
    last = version;
  }
  // The children did get to replace the file (the test is not vacuous).
  EXPECT_GT(changed, 20);
  // Only the target and temporary files of killed writers are in the directory.
  for (const std::string& name : Names(dir.Path()))
    EXPECT_TRUE(name == "SaveData.dat" || name.rfind("SaveData.dat.tmp-", 0) == 0) << name;
}

TEST(Files, StaleTemporariesAreRemovedAndNothingElse) {
  TempDir dir;
  const std::string save = dir / "SaveData.dat";
  for (const char* name : {"SaveData.dat", "SaveData.dat.tmp-12-0", "SaveData.dat.tmp-999-31", "SaveData.dat.tmp-1",
                           "SaveData.dat.tmp-x-1", "SaveData.dat.unreadable-1", "Other.dat.tmp-1-1"})
    std::ofstream(dir / name) << "x";
  EXPECT_EQ(Files::RemoveStaleTemporaries(save), 2);
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Other.dat.tmp-1-1", "SaveData.dat", "SaveData.dat.tmp-1", "SaveData.dat.tmp-x-1",
                                            "SaveData.dat.unreadable-1"}));
}

TEST(Files, ReadTellsCannotReadNowFromNotAFile) {
  TempDir dir;
  std::vector<uint8_t> out;
  std::string err;
  fs::create_directory(dir / "adir");
  EXPECT_EQ(Files::Read(dir / "adir", out, err), Files::ReadFailure::NotAFile);
  std::ofstream(dir / "big") << std::string(100, 'x');
  EXPECT_EQ(Files::Read(dir / "big", out, err, 10), Files::ReadFailure::NotAFile);
  Files::InjectFaultForTesting(Files::Fault::Read, EACCES, dir / "big");
  EXPECT_EQ(Files::Read(dir / "big", out, err), Files::ReadFailure::CannotReadNow);
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  Files::InjectFaultForTesting(Files::Fault::Read, 0);
  EXPECT_EQ(Files::Read(dir / "big", out, err), Files::ReadFailure::None);
}

// One copy of the app per data directory: a second lock on it, from another process, is
// refused until the first is released (or its process ends).
TEST(Files, TheDataDirectoryLockIsExclusive) {
  TempDir dir;
  std::string err;
  ASSERT_EQ(Files::LockDataDirectory(dir.Path(), err), Files::LockResult::Locked) << err;
  auto lockInChild = [&] {
    pid_t pid = fork();
    if (pid == 0) {
      Files::UnlockDataDirectory();  // the parent's lock is shared with the child: drop it
      std::string e;
      _exit(static_cast<int>(Files::LockDataDirectory(dir.Path(), e)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<Files::LockResult>(WEXITSTATUS(status));
  };
  EXPECT_EQ(lockInChild(), Files::LockResult::Busy);
  Files::UnlockDataDirectory();
  EXPECT_EQ(lockInChild(), Files::LockResult::Locked);
}

}  // namespace
