// The mergefight program end to end: the headless runner, its scenario commands, the save
// file across starts, and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/prefs/PlayerPrefs.h"
#include "tests/support/AppRunner.h"

namespace {

using scenariotest::AppResult;
using scenariotest::ReadText;
using scenariotest::RunApp;
using scenariotest::RunScenario;
using scenariotest::TempDir;
using scenariotest::WriteText;

const char* const kBoot = "until scene=GameScene 30\nframes 2\n";

// Presets preference keys the way an earlier session of the game would have left them.
void SetPref(const std::string& dataDir, const std::string& key, int value) {
  // An ASSERT in a helper returns from the helper only, and it needs a void return type. The
  // preferences are closed again before the caller starts the app on the same directory.
  ASSERT_TRUE(engine::PlayerPrefs::Open(dataDir));
  engine::PlayerPrefs::SetInt(key, value);
  engine::PlayerPrefs::Close();
}

// GoogleTest builds a new fixture for each test, so no test sees another's save or preferences.
// Runs within one test share the data directory, and a second run starts from what the first left
// there.
class Headless : public ::testing::Test {
 protected:
  TempDir scratch;
  TempDir data;
  AppResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    AppResult r = RunScenario(data.Path(), script, scratch.Path(), std::move(extra));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The raw output goes into the message, since a line that is not JSON cannot be found among
    // the parsed objects.
    EXPECT_TRUE(r.allJson) << "every stdout line is one JSON object:\n" << r.out;
    return r;
  }
};

TEST_F(Headless, FirstStartMakesTheFreshRecordAndWritesNoSave) {
  AppResult r = Run(std::string(kBoot) + "dump prefs\ndump save\ndump state\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(r.Logged("Empty save data. Creating New"));
  auto prefs = r.Dumps("prefs");
  ASSERT_EQ(prefs.size(), 1u);
  // The fallback of -1 differs from the expected 1, so a missing key fails instead of passing as a
  // stored value. The save check below does the same with AsBool(true).
  EXPECT_EQ((*prefs[0])["prefs"]["sound"].AsInt(-1), 1);
  EXPECT_EQ((*prefs[0])["prefs"]["vibration"].AsInt(-1), 1);
  auto save = r.Dumps("save");
  ASSERT_EQ(save.size(), 1u);
  EXPECT_FALSE((*save[0])["exists"].AsBool(true));
  // Looks at the disk as well as the dump, so a start that quietly wrote a save would be caught
  // even if the dump denied it.
  EXPECT_FALSE(std::filesystem::exists(data.File("SaveData.dat")));

  auto state = r.Dumps("state");
  ASSERT_EQ(state.size(), 1u);
  const engine::json::Value& s = *state[0];
  for (const char* field : {"frame", "time", "timeScale", "scene", "visible"}) EXPECT_TRUE(s.Has(field)) << field;
  EXPECT_EQ(s["scene"].AsString(), "GameScene");
  EXPECT_EQ(s["timeScale"].AsNumber(), 1);
  EXPECT_TRUE(s["visible"].isArray());
}

// The whole persistence loop through the program: a change is saved, and the next start
// (a restart of the app on the same data directory) loads it.
TEST_F(Headless, ASavedChangeIsLoadedAfterARestart) {
  // Starts with the tutorial already finished, which is what -1 stands for in this preference.
  SetPref(data.Path(), "first_tutorial", -1);
  // Each dump waits for its log line: the first for the save to be written, the second for the
  // restarted game to have loaded it. Without those waits a dump could be taken too early.
  AppResult r = Run(std::string(kBoot) +
                        "type DebugMoneyInput 777\n"
                        "press DebugSetMoneyButton\n"
                        "until log=Game data saved! 5\n"
                        "dump save\n"
                        "restart\n"
                        "until log=Game data loaded! 30\n"
                        "dump save\n",
                    {"--debug"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto saves = r.Dumps("save");
  ASSERT_EQ(saves.size(), 2u);
  // The same checks run on the dump before the restart and on the one after it, so 777 and the two
  // entities must survive the round trip.
  for (auto* s : saves) {
    EXPECT_TRUE((*s)["exists"].AsBool());
    EXPECT_EQ((*s)["moneyCount"].AsInt(), 777);
    EXPECT_EQ((*s)["allEntity"].size(), 2u);
  }
  auto logs = r.Logs();
  // One fresh record from the first start and one load from the second. Had the restart failed to
  // read the save, "Creating New" would be counted twice.
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Empty save data. Creating New"), 1);
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Game data loaded!"), 1);
}

TEST_F(Headless, ADamagedSaveIsKeptAsideAndTheGameStarts) {
  const std::string garbage = "definitely not a save file";
  WriteText(data.File("SaveData.dat"), garbage);
  AppResult r = Run(std::string(kBoot) + "dump save\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(r.Logged("Empty save data. Creating New"));
  // The damaged file moves to a numbered name with its bytes unchanged, which leaves SaveData.dat
  // free; the dump at the end therefore reports no save.
  const std::string aside = data.File("SaveData.dat.unreadable-1");
  EXPECT_EQ(ReadText(aside), garbage);
  bool explained = false;
  for (auto& line : r.Logs())
    explained |= line.find("could not be read") != std::string::npos && line.find(aside) != std::string::npos;
  // One single log line has to give both the reason and the new path; the two halves spread over
  // separate lines would not count.
  EXPECT_TRUE(explained);
  EXPECT_FALSE(r.Dumps("save").at(0)->operator[]("exists").AsBool(true));
}

TEST_F(Headless, TheSameSeedGivesTheSameRun) {
  const std::string script = std::string(kBoot) + "press StartFightButton\nwait 5\ndump state\n";
  AppResult a = Run(script, {"--seed", "42"});
  // Empties the directory but keeps its path, so the second run also starts as a new player and
  // any path printed is the same in both outputs.
  std::filesystem::remove_all(data.Path());
  std::filesystem::create_directory(data.Path());
  AppResult b = Run(script, {"--seed", "42"});
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
}

// Commands follow the game's state: the lobby waits and the board drag come before the fight
// starts. The press shows that a missing name is passed over when a later one can be pressed; it
// fails only when none can, as in ScenarioErrors.
TEST_F(Headless, EveryCommandIsAccepted) {
  AppResult r = Run(std::string(kBoot) +
                    "# a comment, then a blank line\n\n"
                    "wait 0.5\n"
                    "until state=Lobby 5\n"
                    "until visible=LobbyPanel 5\n"
                    "until log=\"Creating New\" 1\n"
                    "touch began 540 900\n"
                    "touch stationary 540 900\n"
                    "touch moved 560 900\n"
                    "touch ended 560 900\n"
                    "drag 0 5\n"
                    "press NoSuchButton StartFightButton\n"
                    "frames 3\n"
                    "focus lost\n"
                    "focus gained\n"
                    "ads unready\n"
                    "ads fail\n"
                    "ads ready\n"
                    "screenshot " +
                    scratch.File("shot.png") +
                    "\n"
                    "dump state\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Without the renderer the screenshot is refused in one line and the run goes on.
  for (const std::string& e : r.Errors()) EXPECT_EQ(e, "screenshot needs the renderer");
  // Either the screenshot was taken without an error, or it was refused and no file may be left
  // behind.
  EXPECT_TRUE(r.Errors().empty() || !std::filesystem::exists(scratch.File("shot.png")));
  EXPECT_EQ(r.Dumps("state").size(), 1u);
}

TEST_F(Headless, TheBuiltInScenarioRunsWithoutAScript) {
  // Calls RunApp directly because the fixture's Run always supplies a script.
  AppResult r = RunApp({"--headless", "--data-dir", data.Path()}, scratch.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.Dumps("state").size(), 1u);
  EXPECT_EQ(r.Dumps("prefs").size(), 1u);
  EXPECT_EQ(r.Dumps("save").size(), 1u);
}

TEST_F(Headless, FramesStopsTheRunEarly) {
  // The limit of 10 frames falls inside the 100-frame command, so the dump after it is never
  // reached, yet the exit code is still 0.
  AppResult r = RunScenario(data.Path(), "frames 100\ndump state\n", scratch.Path(), {"--frames", "10"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Dumps("state").empty());
}

// Scripts that cannot run: one {"error"} line, exit 1.
TEST_F(Headless, ScenarioErrors) {
  struct Case {
    std::string script;
    std::string errorPart;
    bool parseError;  // refused before anything runs: the error is the only line
  };
  const std::vector<Case> cases = {
      {"frames 1\njump 3\n", "line 2: unknown command 'jump'", true},
      {"frames -1\n", "line 1: frames needs", true},
      {"wait soon\n", "line 1: wait needs", true},
      {"until state=Lobbby\n", "state must be Lobby, Fight or Result", true},
      {"until colour=red\n", "unknown condition 'colour'", true},
      {"touch pressed 1 2\n", "unknown phase 'pressed'", true},
      {"touch began 1\n", "usage: touch", true},
      {"dump everything\n", "usage: dump", true},
      {"restart now\n", "restart takes no arguments", true},
      {"until visible=NoSuchPanel 0.5\n", "line 1: until visible=NoSuchPanel: not reached within 0.5 s", false},
      {std::string(kBoot) + "press NoSuchButton AnotherOne\n", "line 3: press: no active, interactable control", false},
      {std::string(kBoot) + "type NoSuchField 12\n", "type: no active, interactable input field", false},
      {std::string(kBoot) + "drag 0 99\n", "drag: there is no board slot 99", false},
      // A log line satisfies one until: the second waits for a new one.
      {std::string(kBoot) + "until log=Creating New 1\nuntil log=Creating New 0.5\n",
       "line 4: until log=Creating New: not reached within 0.5 s", false},
  };
  // The cases share one data directory and run in order. The last one waits for "Creating New",
  // which is logged only when there is no save, so a case placed before it must not leave one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    AppResult r = Run(c.script);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_FALSE(r.objects.empty());
    // The error has to be the final object, as nothing more runs after a failure.
    const engine::json::Value& last = r.objects.back();
    ASSERT_TRUE(last.Has("error")) << r.out;
    EXPECT_NE(last["error"].AsString().find(c.errorPart), std::string::npos) << last["error"].AsString();
    EXPECT_EQ(r.Errors().size(), 1u);
    if (c.parseError) {
      EXPECT_EQ(r.objects.size(), 1u) << "a script that does not parse runs nothing";
    }
  }
  AppResult missing = RunApp({"--headless", "--data-dir", data.Path(), "--script", scratch.File("none.txt")}, scratch.Path());
  EXPECT_EQ(missing.exitCode, 1);
  ASSERT_EQ(missing.objects.size(), 1u);
  EXPECT_NE(missing.objects[0]["error"].AsString().find("cannot read the script"), std::string::npos);
}

// Bad command lines: one line on stderr, exit 2, nothing on stdout.
TEST(CommandLine, UsageErrors) {
  TempDir scratch;
  // The seeds cover a negative number, trailing letters and a value of 23 digits, beyond the 20
  // that 64 bits can hold. Other cases repeat an option, leave out its value or combine options
  // that exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--headless"},
      {"--headless", "--data-dir"},
      {"--headless", "--data-dir", ""},
      {"--headless", "--data-dir", "x", "--seed", "-1"},
      {"--headless", "--data-dir", "x", "--seed", "12abc"},
      {"--headless", "--data-dir", "x", "--seed", "99999999999999999999999"},
      {"--headless", "--data-dir", "x", "--frames", "ten"},
      {"--headless", "--data-dir", "x", "--data-dir", "y"},
      {"--headless=yes", "--data-dir", "x"},
      {"stray"},
      {"save"},
      {"save", "dump"},
      {"save", "load", "x"},
      {"save", "dump", "a", "b"},
      {"--gpu=yes"},
      {"--autoplay"},
      {"--autoplay", ""},
      {"--autoplay", "greedy", "--autoplay", "frugal"},
      {"--autoplay", "greedy", "--script", "s.txt"},
      {"--headless", "--data-dir", "x", "--autoplay", "greedy"},
  };
  for (auto& args : cases) {
    std::string shown;
    for (auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    AppResult r = RunApp(args, scratch.Path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
    // Needed before the next check: on empty text find gives npos, and size() - 1 wraps round to
    // that same value, so the comparison would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character. For "mergefight: x\n" the size is 14 and
    // the newline is at 13.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err.rfind("mergefight: ", 0), 0u);
  }
}

TEST(CommandLine, HelpDocumentsEveryOptionAndCommand) {
  TempDir scratch;
  AppResult r = RunApp({"--help"}, scratch.Path());
  ASSERT_EQ(r.exitCode, 0);
  // Each entry is matched as literal text, placeholders included, so rewording "frames N" in the
  // help means changing it here too.
  for (const char* word : {"--headless",     "--data-dir",     "--seed",
                           "--script",       "--frames",       "--debug",
                           "--help",         "--gpu",          "--autoplay POLICY",
                           "save dump FILE", "frames N",       "wait S",
                           "until COND",     "state=",         "log=",
                           "visible=",       "press NAME",     "touch began|moved|stationary|ended|canceled X Y",
                           "drag A B",       "type NAME TEXT", "focus lost",
                           "ads ready",      "dump state",     "dump prefs",
                           "dump save",      "dump ui",        "dump board",
                           "is covered by",  "restart",        "screenshot FILE",
                           "built-in demo"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(CommandLine, SaveDumpPrintsTheRecordOrOneErrorLine) {
  TempDir scratch;
  for (const char* name : {"fresh", "skills", "slots_3_7", "null_arrays", "empty_arrays"}) {
    const std::string fixture = std::string(MF_FIXTURES_DIR) + "/savedata/" + name;
    AppResult r = RunApp({"save", "dump", fixture + ".dat"}, scratch.Path());
    EXPECT_EQ(r.exitCode, 0) << name << r.err;
    // Line ends at the end of the fixture are dropped and one is added back, so the program must
    // print exactly one newline whatever the fixture ends with.
    std::string expected = ReadText(fixture + ".json");
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    EXPECT_EQ(r.out, expected + "\n") << name;
  }
  WriteText(scratch.File("bad.dat"), "garbage");
  // Three ways to fail: a file that is not a save, a file that does not exist, and a directory.
  for (const std::string& file : {scratch.File("bad.dat"), scratch.File("missing.dat"), scratch.Path()}) {
    AppResult r = RunApp({"save", "dump", file}, scratch.Path());
    EXPECT_EQ(r.exitCode, 1) << file;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
