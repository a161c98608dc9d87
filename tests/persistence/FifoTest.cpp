// A FIFO (or any file that is not a regular one) where the game expects a file never makes
// it wait: opening one blocks until a writer comes, which is never.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/prefs/PrefsStore.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "tests/support/AppRunner.h"

namespace {

namespace fs = std::filesystem;

// The binary with an alarm: a hang ends as SIGALRM instead of hanging the test.
scenariotest::AppResult RunWithDeadline(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> argvStore = {MF_APP_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argvStore, so it must be complete before this loop and
  // must not change until execv has run.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outPath = scratch + "/stdout.txt", errPath = scratch + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY), out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Set in the child because fork does not pass on a pending alarm, while execv keeps it. The
    // game thus has 30 seconds of real time in all.
    alarm(30);
    execv(MF_APP_BINARY, argv.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  scenariotest::AppResult r;
  // Death by a signal becomes 128 plus its number, so a hang ended by SIGALRM (14) gives 142 and
  // fails the checks for 0 or 1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = scenariotest::ReadText(outPath);
  r.err = scenariotest::ReadText(errPath);
  return r;
}

TEST(Fifo, AFifoInThePlaceOfAGameFileIsMovedAsideWithoutWaiting) {
  for (const std::string name : {"SaveData.dat", "SaveData.dat.bak", "prefs.sqlite3"}) {
    SCOPED_TRACE(name);
    scenariotest::TempDir scratch;
    const std::string data = scratch.File("data");
    fs::create_directories(data);
    // The file under test must not exist yet, or mkfifo fails with EEXIST. For the store, neither
    // save nor preferences are written; for the save, only preferences; for the backup, both.
    if (name != "prefs.sqlite3") {
      // 605 coins serve as a marker: finding that number in the dumped state proves that this save
      // was loaded.
      game::SaveData d = game::SaveLoadManager::FreshRecord(605);
      const std::vector<uint8_t> bytes = game::EncodeSaveData(d);
      if (name != "SaveData.dat") scenariotest::WriteText(data + "/SaveData.dat", std::string(bytes.begin(), bytes.end()));
      engine::PrefsStore s;
      s.Open(data);
      s.SetInt("first_tutorial", -1);
    }
    ASSERT_EQ(::mkfifo((data + "/" + name).c_str(), 0600), 0);
    scenariotest::WriteText(scratch.File("s.txt"), "until scene=GameScene 30\nuntil state=Lobby 30\ndump state\n");
    scenariotest::AppResult r = RunWithDeadline({"--headless", "--data-dir", data, "--script", scratch.File("s.txt")},
                                                scratch.Path());
    // Stops the test here on a hang or crash, with the game's output in the message, since the
    // searches below need a finished run.
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"gameState\":\"Lobby\""), std::string::npos);
    if (name == "SaveData.dat") {
      EXPECT_NE(r.out.find("is not a regular file"), std::string::npos) << r.out;
    } else if (name == "SaveData.dat.bak") {
      // A bad backup must not keep the good save from loading, so this case looks for the coins
      // and not for a message.
      EXPECT_NE(r.out.find("\"moneyCount\":605"), std::string::npos) << "the save itself loads";
    } else {
      EXPECT_NE(r.out.find("prefs.sqlite3 is unreadable (not a regular file); moved it to"), std::string::npos) << r.out;
    }
  }
}

// The same rule for the command-line dump: exit code 1 with a reason on stderr, where waiting for
// a writer would end in 142.
TEST(Fifo, SaveDumpOfAFifoFailsAtOnce) {
  scenariotest::TempDir scratch;
  const std::string fifo = scratch.File("save.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  scenariotest::AppResult r = RunWithDeadline({"save", "dump", fifo}, scratch.Path());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
}

}  // namespace
