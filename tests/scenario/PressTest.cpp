// Scenario taps and the on-screen dumps through the real program: `press` reaches only what
// a finger at the control's centre reaches, `dump ui` tells what is tappable, and `dump
// board` gives the points a scenario needs to drag units with raw touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "content/gameplay/Gameplay.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/serialization/json/Reader.h"
#include "tests/support/AppRunner.h"

namespace {

using engine::json::Value;
using mftest::TempDir;
using scenariotest::AppResult;
using scenariotest::RunScenario;

// A player past the tutorial, in the lobby with the starting board.
const char* const kLobby = "until state=Lobby 30\nframes 2\n";

// Fixture for running scripts as a player past the tutorial. SetUp stores that preference before
// the first run, Run starts the program on the shared data directory, and Control and Point turn
// dumped JSON into something a test can check or put into a further script. Runs within one test
// use the same directory, so a later one sees what an earlier one saved.
class Press : public ::testing::Test {
 protected:
  // googletest skips the test body when an ASSERT fails in SetUp, so no test runs without the
  // preset.
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(data.Path()));
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
  }
  AppResult Run(const std::string& script) {
    AppResult r = RunScenario(data.Path(), script, scratch.Path());
    EXPECT_TRUE(r.allJson) << r.out;
    return r;
  }
  // Returns the first control of that name, or null if the dump has none. The pointer leads into
  // the dump, so it must not be used after the AppResult holding it is gone.
  static const Value* Control(const Value& ui, const std::string& name) {
    for (const Value& c : ui["controls"].items())
      if (c["name"].AsString() == name) return &c;
    return nullptr;
  }
  // Turns a dumped [x, y] pair into the "x y" form that the touch commands take, with six decimals
  // from std::to_string.
  static std::string Point(const Value& xy) {
    return std::to_string(xy[size_t{0}].AsNumber()) + " " + std::to_string(xy[size_t{1}].AsNumber());
  }
  TempDir scratch, data;
};

TEST_F(Press, ACoveredControlIsNotPressedAndTheErrorNamesWhatCoversIt) {
  AppResult covered = Run(std::string(kLobby) +
                          "press SettingsButton\n"
                          "frames 2\n"
                          "dump ui\n"
                          "press StartFightButton\n"
                          "dump state\n");
  EXPECT_EQ(covered.exitCode, 1);
  ASSERT_FALSE(covered.lines.empty());
  EXPECT_EQ(covered.lines.back(), R"({"error":"line 6: press: StartFightButton is covered by SettingsPanel"})");
  EXPECT_TRUE(covered.Dumps("state").empty()) << "the script stops at the failed press";

  auto ui = covered.Dumps("ui");
  ASSERT_EQ(ui.size(), 1u);
  const Value* start = Control(*ui[0], "StartFightButton");
  const Value* close = Control(*ui[0], "SettingsCloseButton");
  // Both must be found before they are dereferenced; a renamed control fails here and does not
  // crash the test.
  ASSERT_TRUE(start && close) << covered.lines.back();
  EXPECT_TRUE((*start)["interactable"].AsBool());
  EXPECT_FALSE((*start)["tappable"].AsBool(true)) << "interactable, but under the panel";
  EXPECT_TRUE((*close)["tappable"].AsBool());
  const Value& rect = (*start)["rect"];
  ASSERT_EQ(rect.size(), 4u);
  EXPECT_LT(rect[size_t{1}].AsNumber(), 960) << "screen pixels from the bottom: the button sits low";
  EXPECT_GT(rect[size_t{2}].AsNumber(), 0);
  EXPECT_GT(rect[size_t{3}].AsNumber(), 0);

  // The counterpart: once the panel is closed, the same press goes through and the fight begins,
  // so it was the panel alone that stood in the way.
  AppResult closed = Run(std::string(kLobby) +
                         "press SettingsButton\n"
                         "frames 2\n"
                         "press SettingsCloseButton\n"
                         "frames 2\n"
                         "press StartFightButton\n"
                         "until state=Fight 5\n");
  EXPECT_EQ(closed.exitCode, 0) << closed.out;
  EXPECT_TRUE(closed.Errors().empty());
}

// In process: after the refused press the game carries on in the lobby under the panel.
TEST_F(Press, TheGameStaysInTheLobbyAfterARefusedPress) {
  app::GameHost host({data.Path(), 1, false});
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  // The printed lines are thrown away, since this test reads the failure from the runner and the
  // state from the host.
  app::ScenarioRunner runner(host, [](const std::string&) {});
  ASSERT_TRUE(runner.Load(std::string(kLobby) + "press SettingsButton\nframes 2\npress StartFightButton\n", error));
  EXPECT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Failed);
  EXPECT_EQ(runner.lastError(), "line 5: press: StartFightButton is covered by SettingsPanel");
  // Steps 120 more frames by hand, because the runner has stopped. A press that had got through
  // after all would have time to show as a change of state.
  for (int i = 0; i < 120; ++i) host.StepFrame();
  EXPECT_EQ(content::CurrentGameState(host.world()), "Lobby");
}

// Names after the first are tried in order: a covered one does not count, a tappable one
// is pressed; when none counts, one error line names each.
TEST_F(Press, LaterNamesStandInForCoveredOnes) {
  AppResult r = Run(std::string(kLobby) +
                    "press SettingsButton\n"
                    "frames 2\n"
                    "press StartFightButton SoundToggle\n"
                    "frames 2\n"
                    "dump prefs\n"
                    "press StartFightButton BuyFighterButton\n");
  EXPECT_EQ(r.exitCode, 1);
  auto prefs = r.Dumps("prefs");
  ASSERT_EQ(prefs.size(), 1u);
  // A fresh start has sound at 1, as the first-start test in HeadlessTest.cpp checks, so 0 means
  // the toggle was tapped once.
  EXPECT_EQ((*prefs[0])["prefs"]["sound"].AsInt(-1), 0) << "the toggle on the panel was pressed";
  ASSERT_EQ(r.Errors().size(), 1u);
  EXPECT_EQ(r.Errors()[0],
            "line 8: press: StartFightButton is covered by SettingsPanel; BuyFighterButton is covered by SettingsPanel");
}

TEST_F(Press, RawTouchesAtTheDumpedBoardPointsDragAUnit) {
  // The first run only finds out where things are on the screen; the drag takes place in a second
  // run that uses those points.
  AppResult where = Run(std::string(kLobby) + "dump board\n");
  ASSERT_EQ(where.exitCode, 0) << where.out;
  auto boards = where.Dumps("board");
  ASSERT_EQ(boards.size(), 1u);
  const Value& slots = (*boards[0])["slots"];
  ASSERT_EQ(slots.size(), 15u);
  EXPECT_EQ(slots[size_t{7}]["index"].AsInt(), 7);
  const Value& unit = slots[size_t{0}]["unit"];
  // The check must stop the test here, since the screen point of this unit is where the drag
  // begins.
  ASSERT_TRUE(unit.isObject()) << "the starting Fighter stands on slot 0";
  EXPECT_EQ(unit["type"].AsString(), "Fighter");
  EXPECT_TRUE(slots[size_t{7}]["unit"].isNull());
  EXPECT_FALSE((*boards[0])["enemySlots"].items().empty());
  bool enemyShown = false;
  // One occupied slot is enough, so the test does not depend on the make-up of the enemy army.
  for (const Value& s : (*boards[0])["enemySlots"].items()) enemyShown |= s["unit"].isObject();
  EXPECT_TRUE(enemyShown) << "the enemy army stands on its slots in the lobby";

  // The drag starts at the point dumped for the unit itself and ends at the point dumped for the
  // empty slot 7.
  const std::string from = Point(unit["screen"]), to = Point(slots[size_t{7}]["screen"]);
  std::string script = std::string(kLobby) + "touch began " + from + "\n";
  // The finger jumps straight to the target and is reported there five times before it lifts.
  for (int k = 0; k < 5; ++k) script += "touch moved " + to + "\n";
  script += "touch ended " + to + "\nframes 60\ndump state\n";
  // The drag gets a directory of its own with the same preset, so nothing the first run stored can
  // shift the starting board.
  TempDir again;
  ASSERT_TRUE(engine::PlayerPrefs::Open(again.Path()));
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  engine::PlayerPrefs::Close();
  AppResult moved = RunScenario(again.Path(), script, scratch.Path());
  ASSERT_EQ(moved.exitCode, 0) << moved.out;
  auto states = moved.Dumps("state");
  ASSERT_EQ(states.size(), 1u);
  const Value& board = (*states[0])["board"];
  // Slot 0 must be empty as well as slot 7 filled: together with the unchanged level 1 this shows
  // a move, not a copy or a merge.
  EXPECT_TRUE(board[size_t{0}].isNull());
  EXPECT_EQ(board[size_t{7}]["type"].AsString(), "Fighter");
  EXPECT_EQ(board[size_t{7}]["level"].AsInt(), 1);
}

}  // namespace
