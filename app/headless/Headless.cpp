/*
 * Runs a scenario without a window, or prints one save file, and turns the outcome into an exit
 * code. For a scenario, the script text is parsed here for its leading settings and then loaded
 * into a runner, which drives the host frame by frame and sends its lines to the output stream.
 * Loading comes before the host starts, so a script that fails to load ends the run before the
 * data directory is touched. A recorder, if asked for, listens to the runner's input and to the
 * host's frames.
 */
#include "app/headless/Headless.h"

#include <memory>
#include <string>
#include <vector>

#include "app/headless/BuiltinScript.h"
#include "app/headless/GameHost.h"
#include "app/headless/Dumps.h"
#include "app/headless/ScenarioRunner.h"
#include "app/record/Recorder.h"
#include "engine/render/Screen.h"
#include "engine/platform/files/Files.h"
#include "engine/serialization/json/Writer.h"
#include "game/data/SaveDataRecord.h"

namespace app {

namespace {

// 16 shifted left by 20 is 16,777,216 bytes, the limit passed when the script is read.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

void WriteLine(std::FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
}

void WriteError(std::FILE* out, const std::string& message) {
  engine::json::Writer w;
  w.BeginObject().Key("error").String(message).EndObject();
  WriteLine(out, w.str());
}

}  // namespace

int RunHeadless(const Options& options, std::FILE* out) {
  std::string script(kBuiltinScript);
  if (!options.scriptPath.empty()) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!engine::Files::ReadAll(options.scriptPath, bytes, error, kMaxScriptBytes)) {
      WriteError(out, "cannot read the script: " + error);
      std::fflush(out);
      return kExitFailure;
    }
    script.assign(bytes.begin(), bytes.end());
  }

  // A script that begins with `seed N` and `screen W H` (a recording) starts the game with
  // that seed on that screen.
  uint64_t seed = options.seed;
  std::vector<ScenarioCommand> commands;
  std::string parseError;
  int width = 0, height = 0;
  // A parse failure is not reported here: the settings keep their defaults, and the same text goes
  // to runner.Load below, whose error ends the run.
  if (ParseScenario(script, commands, parseError)) {
    for (const ScenarioCommand& c : commands) {
      if (c.kind == ScenarioCommand::Kind::Seed) seed = c.seed;
      else if (c.kind == ScenarioCommand::Kind::Screen) {
        width = c.width;
        height = c.height;
      } else {
        // The first other command ends the search. With `seed 7`, `frames 1`, `seed 9` the game
        // starts with seed 7, while among several leading seeds the last one counts.
        break;
      }
    }
  }
  GameHost host({options.dataDir, seed, options.debug});
  if (width > 0) engine::Screen::SetSize(width, height);  // the game's screen (its runtime's)
  ScenarioRunner runner(host, [out](const std::string& line) { WriteLine(out, line); });
  std::string error;
  if (!runner.Load(script, error)) {
    runner.EmitError(error);
    std::fflush(out);
    return kExitFailure;
  }
  std::unique_ptr<Recorder> recorder;
  if (!options.recordPath.empty()) {
    recorder = std::make_unique<Recorder>(seed);
    recorder->OnScreenSize(engine::Screen::width(), engine::Screen::height());
    // Both callbacks hold a reference to the local recorder, so frames must be stepped only while
    // it exists.
    runner.onInput = [&recorder](const std::string& line, bool takesFrame) { recorder->OnInput(line, takesFrame); };
    host.AddAfterFrame([&recorder](engine::World&, float) { recorder->OnFrame(); });
  }
  if (!host.Start(error)) {
    runner.EmitError(error);
    std::fflush(out);
    return kExitFailure;
  }
  ScenarioRunner::Status status = runner.RunToEnd(options.frames);
  if (recorder) {
    std::string saveError;
    // The recording is saved before host.Stop because its final state is read from the living
    // world. If the scenario left no world running, an empty state is passed.
    if (!recorder->Save(options.recordPath, host.running() ? DumpState(host.world()) : "", saveError)) {
      runner.EmitError("cannot write the recording: " + saveError);
      status = ScenarioRunner::Status::Failed;
    }
  }
  host.Stop();
  std::fflush(out);
  return status == ScenarioRunner::Status::Failed ? kExitFailure : kExitOk;
}

int RunSaveDump(const Options& options, std::FILE* out, std::FILE* err) {
  std::vector<uint8_t> bytes;
  std::string error;
  game::SaveData record;
  // Messages may quote bytes of the file (or its name): show them as text a terminal cannot
  // take as control sequences, on one line.
  auto oneLine = [](const std::string& text) {
    std::string shown;
    // The bytes are read as unsigned so that values from 0x80 up stay positive and print as two
    // digits. A newline becomes \x0A, which with the terminating zero fills the five chars of hex.
    for (unsigned char c : text) {
      if (c >= 0x20 && c < 0x7f) {
        shown.push_back(static_cast<char>(c));
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      }
    }
    return shown;
  };
  if (!engine::Files::ReadAll(options.saveFile, bytes, error)) {
    std::fprintf(err, "mergefight: %s\n", oneLine("cannot read " + options.saveFile + ": " + error).c_str());
    return kExitFailure;
  }
  if (!game::DecodeSaveData(bytes, record, error)) {
    std::fprintf(err, "mergefight: %s\n", oneLine(options.saveFile + " is not a valid save file: " + error).c_str());
    return kExitFailure;
  }
  WriteLine(out, game::SaveDataToJson(record));
  std::fflush(out);
  return kExitOk;
}

}  // namespace app
