/*
 * RunScenario saves a script to the scratch directory and passes its path to RunApp, which starts
 * the program as a child process, waits for it to end and only then reads the captured streams
 * into an AppResult. Standard output is also split into lines and parsed as JSON, and the result's
 * query methods search those parsed lines. The capture files have fixed names, so a later run in
 * the same scratch directory overwrites them and runs at the same time need separate ones.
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

// POSIX leaves this declaration to the program; passing it on gives the child the test's
// environment.
extern char** environ;

namespace scenariotest {

using mftest::TempDir;

// A file that cannot be opened reads as an empty string.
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
  // Entry i belongs to lines[i]; DumpLines relies on this pairing.
  std::vector<engine::json::Value> objects;  // stdout lines parsed (null where not JSON)
  bool allJson = true;

  // Messages of every {"log": ...} line, in order.
  std::vector<std::string> Logs() const {
    std::vector<std::string> logs;
    for (auto& o : objects)
      if (o.Has("log")) logs.push_back(o["log"].AsString());
    return logs;
  }
  bool Logged(const std::string& exact) const {
    for (auto& l : Logs())
      if (l == exact) return true;
    return false;
  }
  // The dumps of one kind, in order.
  std::vector<const engine::json::Value*> Dumps(const std::string& what) const {
    // The pointers lead into `objects`, so they are valid only while this AppResult lives and that
    // vector is unchanged.
    std::vector<const engine::json::Value*> out;
    for (auto& o : objects)
      if (o["dump"].AsString() == what) out.push_back(&o);
    return out;
  }
  // The raw text of the dumps of one kind, in order.
  std::vector<std::string> DumpLines(const std::string& what) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < objects.size() && i < lines.size(); ++i)
      if (objects[i]["dump"].AsString() == what) out.push_back(lines[i]);
    return out;
  }
  // Everything printed, for failure messages.
  std::string All() const { return out + err; }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& o : objects)
      if (o.Has("error")) out.push_back(o["error"].AsString());
    return out;
  }
};

// Runs MF_APP_BINARY with `args`; `scratch` holds the captured output files.
inline AppResult RunApp(const std::vector<std::string>& args, const std::string& scratch) {
  AppResult r;
  const std::string outPath = scratch + "/stdout.txt", errPath = scratch + "/stderr.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // With no input to read, the child sees end of file instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argvStore = {MF_APP_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  // The pointers refer to the strings in argvStore, so they are taken only once it has stopped
  // growing. The list must end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, MF_APP_BINARY, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << MF_APP_BINARY;
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal is reported as shells do it: signal 9 gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(outPath);
  r.err = ReadText(errPath);
  size_t start = 0;
  while (start < r.out.size()) {
    size_t nl = r.out.find('\n', start);
    // A last line without a newline is kept, while a final newline adds no empty line.
    if (nl == std::string::npos) nl = r.out.size();
    r.lines.push_back(r.out.substr(start, nl - start));
    start = nl + 1;
  }
  for (auto& line : r.lines) {
    engine::json::Value v;
    std::string error;
    if (!engine::json::Parse(line, v, error) || !v.isObject()) {
      r.allJson = false;
      // A line that is not a JSON object still gets a null entry, which keeps the two vectors in
      // step.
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
