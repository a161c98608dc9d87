/*
 * Starts the program as a child process, waits for it to end and turns its output into a result
 * that tests can query. RunScenario puts the script in a file and hands over to RunApp, which lets
 * CaptureScenario copy the folders first, then spawns the child and splits its stdout into lines
 * and parsed objects. Output and script files have fixed names in the scratch folder, so runs that
 * share one must follow each other; an earlier AppResult keeps its own copy of the text.
 */
#pragma once
// Runs the real mergefight binary and collects what it prints.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/serialization/json/Reader.h"
#include "tests/support/TempDir.h"

// POSIX leaves this declaration to the program. It stays outside the namespace to name the C
// library's variable, which RunApp passes on so that the child inherits the test's environment.
extern char** environ;

namespace scenariotest {

using mftest::TempDir;

// A file that cannot be opened reads as an empty string, so callers check for empty text.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

struct AppResult {
  // Stays -1 when the program could not be started.
  int exitCode = -1;
  std::string out, err;
  std::vector<std::string> lines;            // stdout lines
  std::vector<engine::json::Value> objects;  // stdout lines parsed (null where not JSON)
  bool allJson = true;

  // Messages of every {"log": ...} line, in order.
  std::vector<std::string> Logs() const {
    std::vector<std::string> logs;
    for (auto& o : objects)
      if (o.Has("log")) logs.push_back(o["log"].AsString());
    return logs;
  }
  // Matches the whole message, not a part of it.
  bool Logged(const std::string& exact) const {
    for (auto& l : Logs())
      if (l == exact) return true;
    return false;
  }
  // The dumps of one kind, in order.
  std::vector<const engine::json::Value*> Dumps(const std::string& what) const {
    // The pointers lead into objects, so they last only as long as this AppResult; keep the result
    // in a variable while using them.
    std::vector<const engine::json::Value*> out;
    for (auto& o : objects)
      if (o["dump"].AsString() == what) out.push_back(&o);
    return out;
  }
  // The raw text of the dumps of one kind, in order.
  std::vector<std::string> DumpLines(const std::string& what) const {
    std::vector<std::string> out;
    // Index i means the same output line in both vectors, because RunApp adds one object per line.
    for (size_t i = 0; i < objects.size() && i < lines.size(); ++i)
      if (objects[i]["dump"].AsString() == what) out.push_back(lines[i]);
    return out;
  }
  // Everything printed, for failure messages.
  std::string All() const { return out + err; }
  std::vector<std::string> Errors() const {
    // Reads the JSON lines of stdout; plain text on stderr is found in err.
    std::vector<std::string> out;
    for (auto& o : objects)
      if (o.Has("error")) out.push_back(o["error"].AsString());
    return out;
  }
};

// With MF_SCENARIO_CAPTURE=DIR, every headless scripted run is kept before it starts, so
// scripts/web-node-check.sh can replay it with another build of the program: DIR/<test>-<n>/
// holds args.txt (one argument a line, the scratch and data folders as @SCRATCH@ and
// @DATA@), scratch/ and data/ (copies of both folders as they were).
inline void CaptureScenario(const std::vector<std::string>& args, const std::string& scratch) {
  const char* root = std::getenv("MF_SCENARIO_CAPTURE");
  if (root == nullptr || *root == 0) return;
  bool headless = false, scripted = false;
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    headless |= args[i] == "--headless";
    scripted |= args[i] == "--script";
    if (args[i] == "--data-dir" && i + 1 < args.size()) dataDir = args[i + 1];
  }
  if (!headless || !scripted) return;
  namespace fs = std::filesystem;
  // The counter separates several runs of one test, and the process id separates test processes
  // running in parallel, each of which counts from 0.
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  // Parameterised tests have '/' in their names, which would otherwise create nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = fs::path(root) / (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  fs::create_directories(dir, ec);
  // True for the folder itself and paths below it: with /t/data, /t/data/x matches but /t/data2
  // does not.
  const auto within = [](const std::string& path, const std::string& folder) {
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
  };
  std::ofstream list(dir / "args.txt", std::ios::binary);
  for (const std::string& a : args) {
    // The data folder is tried first because it often lies inside scratch. With /t and /t/data,
    // the argument /t/data/a becomes @DATA@/a; the other order would give @SCRATCH@/data/a.
    if (within(a, dataDir)) list << "@DATA@" << a.substr(dataDir.size()) << "\n";
    else if (within(a, scratch)) list << "@SCRATCH@" << a.substr(scratch.size()) << "\n";
    else list << a << "\n";
  }
  const auto copy = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  fs::create_directories(dir / "scratch", ec);
  fs::create_directories(dir / "data", ec);
  fs::copy(scratch, dir / "scratch", copy, ec);
  // A first run may have no data folder yet; the copy then stays empty.
  if (!dataDir.empty() && fs::exists(dataDir, ec)) fs::copy(dataDir, dir / "data", copy, ec);
}

// Runs MF_APP_BINARY with `args`; `scratch` holds the captured output files.
inline AppResult RunApp(const std::vector<std::string>& args, const std::string& scratch) {
  // Has to come before the spawn: the run changes the data folder and overwrites the output files.
  CaptureScenario(args, scratch);
  AppResult r;
  const std::string outPath = scratch + "/stdout.txt", errPath = scratch + "/stderr.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Reading stdin gives end of file at once instead of waiting on a terminal. Output goes to
  // files, so the child cannot block on a full pipe while waitpid waits.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argvStore = {MF_APP_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These point into argvStore's strings, so argvStore must not change before the spawn.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, MF_APP_BINARY, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns the error number itself; it does not return -1.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << MF_APP_BINARY;
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported the shell's way: abort, signal 6, gives 134.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(outPath);
  r.err = ReadText(errPath);
  size_t start = 0;
  while (start < r.out.size()) {
    size_t nl = r.out.find('\n', start);
    // Takes in a last line without a newline. A trailing newline adds no empty line, but blank
    // lines in between are kept.
    if (nl == std::string::npos) nl = r.out.size();
    r.lines.push_back(r.out.substr(start, nl - start));
    start = nl + 1;
  }
  for (auto& line : r.lines) {
    engine::json::Value v;
    std::string error;
    if (!engine::json::Parse(line, v, error) || !v.isObject()) {
      r.allJson = false;
      // A null stands in for text that is not a JSON object, which keeps objects in step with
      // lines.
      v = engine::json::Value();
    }
    r.objects.push_back(std::move(v));
  }
  return r;
}

// Runs `script` headless on `dataDir`.
inline AppResult RunScenario(const std::string& dataDir, const std::string& script, const std::string& scratch,
                             std::vector<std::string> extra = {}) {
  const std::string scriptPath = scratch + "/script.txt";
  WriteText(scriptPath, script);
  std::vector<std::string> args = {"--headless", "--data-dir", dataDir, "--script", scriptPath};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunApp(args, scratch);
}

}  // namespace scenariotest
